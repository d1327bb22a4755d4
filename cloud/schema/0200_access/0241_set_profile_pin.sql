-- A new PIN. The owner resets one without the old PIN (null), which also clears the count of
-- wrong tries and any lock.
create or replace function public.set_profile_pin(p_profile_id uuid, p_new_pin text, p_old_pin text) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_profile public.local_profiles := public.profile_of_writer(p_profile_id);
begin
  perform public.profile_check_pin(p_new_pin);
  if p_old_pin is not null and extensions.crypt(p_old_pin, v_profile.pin_hash) <> v_profile.pin_hash then
    raise exception 'invalid_old_pin' using errcode = '22023';
  end if;
  update public.local_profiles
  set pin_hash = extensions.crypt(p_new_pin, extensions.gen_salt('bf')),
      failed_attempts = 0, lock_count = 0, pin_locked_until = null, updated_at = now()
  where id = v_profile.id;
end
$$;

revoke all on function public.set_profile_pin(uuid, text, text) from public, anon;
grant execute on function public.set_profile_pin(uuid, text, text) to authenticated, service_role;
