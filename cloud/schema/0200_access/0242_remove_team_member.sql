create or replace function public.remove_team_member(p_member_id uuid) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_member public.account_members := public.access_member_to_manage(p_member_id);
begin
  delete from public.member_hacienda_access where member_id = v_member.id;
  delete from public.account_members where id = v_member.id;
end
$$;

revoke all on function public.remove_team_member(uuid) from public, anon;
grant execute on function public.remove_team_member(uuid) to authenticated, service_role;
