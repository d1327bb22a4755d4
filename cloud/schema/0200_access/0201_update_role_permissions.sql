-- Replaces a role's permission set in one step. Unknown codes are skipped.
create or replace function public.update_role_permissions(p_role_id uuid, p_permission_codes text[])
returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_account uuid;
begin
  select account_id into v_account from public.roles where id = p_role_id;
  if v_account is null or not public.access_can_manage(v_account) then
    raise exception 'No tienes permiso para cambiar los roles de esta cuenta.' using errcode = '42501';
  end if;
  if public.access_role_is_owner(p_role_id) then
    raise exception 'Los permisos del rol Owner no se pueden cambiar.' using errcode = '42501';
  end if;
  delete from public.role_permissions where role_id = p_role_id;
  insert into public.role_permissions (role_id, permission_id)
  select p_role_id, p.id from public.permissions p
  where p.code = any (coalesce(p_permission_codes, '{}'));
end
$$;

revoke all on function public.update_role_permissions(uuid, text[]) from public, anon;
grant execute on function public.update_role_permissions(uuid, text[]) to authenticated, service_role;
