create or replace function public.access_role_account(p_role_id uuid) returns uuid
language sql stable security definer set search_path = ''
as $$
  select r.account_id from public.roles r
  where r.id = p_role_id and r.account_id in (select public.access_readable_account_ids())
$$;

revoke all on function public.access_role_account(uuid) from public, anon;
grant execute on function public.access_role_account(uuid) to authenticated, service_role;
