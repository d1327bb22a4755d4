create or replace function public.set_team_member_status(p_member_id uuid, p_status text) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_member public.account_members := public.access_member_to_manage(p_member_id);
begin
  if p_status is null or p_status not in ('active', 'suspended') then
    raise exception 'Estado de miembro no válido.' using errcode = '22023';
  end if;
  update public.account_members set status = p_status where id = v_member.id;
end
$$;

revoke all on function public.set_team_member_status(uuid, text) from public, anon;
grant execute on function public.set_team_member_status(uuid, text) to authenticated, service_role;
