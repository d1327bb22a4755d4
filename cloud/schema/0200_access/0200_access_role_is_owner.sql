create or replace function public.access_role_is_owner(p_role_id uuid) returns boolean
language sql stable security definer set search_path = ''
as $$
  select exists (
    select 1 from public.roles r
    where r.id = p_role_id and r.name = 'Owner' and r.is_system
      and r.account_id in (select public.access_readable_account_ids()))
$$;

revoke all on function public.access_role_is_owner(uuid) from public, anon;
grant execute on function public.access_role_is_owner(uuid) to authenticated, service_role;
