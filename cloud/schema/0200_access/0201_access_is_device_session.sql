-- A session minted for a paired device may never change the account.
create or replace function public.access_is_device_session() returns boolean
language sql stable set search_path = ''
as $$
  select coalesce(auth.jwt() ? 'device_id', false)
$$;

revoke all on function public.access_is_device_session() from public, anon;
grant execute on function public.access_is_device_session() to authenticated, service_role;
