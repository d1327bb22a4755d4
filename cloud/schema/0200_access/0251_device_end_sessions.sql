-- Ends every session of a device at once: their refresh tokens go with them, and every request
-- checks its session first, so access tokens still in their time are refused too.
create or replace function public.device_end_sessions(p_device_id uuid) returns void
language sql security definer set search_path = ''
as $$
  delete from auth.sessions s where s.claims ->> 'device_id' = p_device_id::text
$$;

revoke all on function public.device_end_sessions(uuid) from public, anon, authenticated;
