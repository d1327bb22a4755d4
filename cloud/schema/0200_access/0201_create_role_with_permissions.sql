-- Creates a role together with its permissions, so a failure leaves no half-made role.
create or replace function public.create_role_with_permissions(
  p_account_id uuid, p_name text, p_description text, p_color text, p_permission_codes text[])
returns setof public.roles
language plpgsql security definer set search_path = ''
as $$
declare
  v_role public.roles;
begin
  if not public.access_can_manage(p_account_id) then
    raise exception 'No tienes permiso para cambiar los roles de esta cuenta.' using errcode = '42501';
  end if;
  insert into public.roles (account_id, name, description, color, is_system)
  values (p_account_id, p_name, nullif(btrim(coalesce(p_description, '')), ''),
          coalesce(p_color, '#6366f1'), false)
  returning * into v_role;
  insert into public.role_permissions (role_id, permission_id)
  select v_role.id, p.id from public.permissions p
  where p.code = any (coalesce(p_permission_codes, '{}'));
  return next v_role;
end
$$;

revoke all on function public.create_role_with_permissions(uuid, text, text, text, text[]) from public, anon;
grant execute on function public.create_role_with_permissions(uuid, text, text, text, text[]) to authenticated, service_role;
