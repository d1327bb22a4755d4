-- The local profile unlocked on the caller's device, as the server recorded it; null outside a
-- device session or while the device is locked.
create or replace function public.device_unlocked_profile_id() returns uuid
language sql stable security definer set search_path = ''
as $$
  select (public.device_of_session()).unlocked_profile_id
$$;

revoke all on function public.device_unlocked_profile_id() from public, anon, authenticated;
