-- The caller's paired device, while the session is a device's and the device is not revoked.
create or replace function public.device_of_session() returns public.paired_devices
-- plpgsql: a SQL function with a pinned search path is planned again on every call, and this
-- one runs for every row a stamp or a farm day touches.
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_device public.paired_devices;
begin
  select d.* into v_device from public.paired_devices d
  where auth.device_id() ~ '^[0-9a-fA-F-]{36}$' and d.id = auth.device_id()::uuid
    and d.revoked_at is null;
  -- No device is no value, as the SQL form answered, not a row of nulls.
  if not found then
    return null;
  end if;
  return v_device;
end
$$;

revoke all on function public.device_of_session() from public, anon, authenticated;
