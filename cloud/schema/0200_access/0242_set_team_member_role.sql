create or replace function public.set_team_member_role(p_member_id uuid, p_role_id uuid) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_member public.account_members := public.access_member_to_manage(p_member_id);
begin
  if not exists (select 1 from public.roles r
                 where r.id = p_role_id and r.account_id = v_member.account_id
                   and not (r.name = 'Owner' and r.is_system)) then
    raise exception 'No tienes permisos para gestionar el equipo.' using errcode = '42501';
  end if;
  update public.account_members set role_id = p_role_id where id = v_member.id;
end
$$;

revoke all on function public.set_team_member_role(uuid, uuid) from public, anon;
grant execute on function public.set_team_member_role(uuid, uuid) to authenticated, service_role;
