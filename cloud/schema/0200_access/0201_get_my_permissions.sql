-- What the caller may do: everything for an owner, its role's permissions for a member that is
-- not suspended, nothing otherwise.
create or replace function public.get_my_permissions()
returns table (code text, module text, action text)
language sql stable security definer set search_path = ''
as $$
  with mine as (select * from public.get_my_membership() limit 1)
  select p.code, p.module, p.action from public.permissions p
  where exists (select 1 from mine where mine.is_owner)
     or exists (
       select 1 from mine join public.role_permissions rp on rp.role_id = mine.role_id
       where mine.status <> 'suspended' and rp.permission_id = p.id)
  order by p.module, p.action
$$;

revoke all on function public.get_my_permissions() from public, anon;
grant execute on function public.get_my_permissions() to authenticated, service_role;
