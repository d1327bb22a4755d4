-- The profile's personal devices are revoked (their sessions end at once) before it
-- goes; a shared device that had it unlocked is left locked.
create or replace function public.delete_profile(p_profile_id uuid) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_profile public.local_profiles := public.profile_of_writer(p_profile_id);
  v_device uuid;
begin
  for v_device in
    update public.paired_devices
    set revoked_at = now(), revoked_reason = 'Perfil eliminado', unlocked_profile_id = null
    where profile_id = v_profile.id and revoked_at is null
    returning id
  loop
    perform public.device_end_sessions(v_device);
  end loop;
  delete from public.local_profiles where id = v_profile.id;
end
$$;

revoke all on function public.delete_profile(uuid) from public, anon;
grant execute on function public.delete_profile(uuid) to authenticated, service_role;
