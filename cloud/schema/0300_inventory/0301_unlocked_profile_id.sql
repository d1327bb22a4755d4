-- The local profile unlocked on the caller's paired device, as the server recorded it. Sessions
-- record none yet, so every stamp is empty; what a request sends is never taken.
-- Reads the device's unlocked profile instead of answering null.
create or replace function public.unlocked_profile_id() returns uuid
-- plpgsql: a SQL function with a pinned search path is planned again on every call, and this
-- one runs for every row a stamp or a farm day touches.
language plpgsql stable security definer set search_path = ''
as $$
begin
  return public.device_unlocked_profile_id();
end
$$;

revoke all on function public.unlocked_profile_id() from public, anon, authenticated;
