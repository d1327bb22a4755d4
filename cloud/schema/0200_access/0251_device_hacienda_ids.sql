-- The farms a device session reaches: those of its unlocked profile; none while locked.
create or replace function public.device_hacienda_ids() returns setof uuid
language sql stable security definer set search_path = ''
as $$
  select l.hacienda_id from public.local_profile_haciendas l
  where l.profile_id = public.device_unlocked_profile_id()
$$;

revoke all on function public.device_hacienda_ids() from public, anon, authenticated;
