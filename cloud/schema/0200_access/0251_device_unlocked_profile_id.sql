-- The local profile unlocked on the caller's device, as the server recorded it; null outside a
-- device session or while the device is locked.
create or replace function public.device_unlocked_profile_id() returns uuid
-- plpgsql: a SQL function with a pinned search path is planned again on every call, and this
-- one runs for every row a stamp or a farm day touches.
language plpgsql stable security definer set search_path = ''
as $$
begin
  return (public.device_of_session()).unlocked_profile_id;
end
$$;

revoke all on function public.device_unlocked_profile_id() from public, anon, authenticated;
