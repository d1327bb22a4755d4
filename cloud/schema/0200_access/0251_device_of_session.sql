-- The caller's paired device, while the session is a device's and the device is not revoked.
create or replace function public.device_of_session() returns public.paired_devices
language sql stable security definer set search_path = ''
as $$
  select d.* from public.paired_devices d
  where auth.device_id() ~ '^[0-9a-fA-F-]{36}$' and d.id = auth.device_id()::uuid
    and d.revoked_at is null
$$;

revoke all on function public.device_of_session() from public, anon, authenticated;
