-- Checks a PIN. Wrong PINs are counted on the server: the fifth in a row locks the profile for
-- 5 minutes, each further lock twice as long, up to an hour. A locked profile is answered without
-- looking at the PIN. Checks on one profile wait for each other (the row lock), so concurrent
-- wrong PINs are all counted.
-- On a paired device a check first clears the device's unlocked profile and a success
-- records the new one; a personal device unlocks only its own profile.
create or replace function public.validate_profile_pin(p_profile_id uuid, p_pin text) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_profile public.local_profiles;
  v_role public.roles;
  v_until timestamptz;
  v_device public.paired_devices;
begin
  if auth.device_id() is not null then
    v_device := public.device_of_session();
    if v_device.id is null then
      return jsonb_build_object('ok', false, 'error', 'profile_not_found');
    end if;
    update public.paired_devices set unlocked_profile_id = null where id = v_device.id;
    if v_device.device_kind = 'personal' and v_device.profile_id is distinct from p_profile_id then
      return jsonb_build_object('ok', false, 'error', 'profile_not_found');
    end if;
  end if;

  select * into v_profile from public.local_profiles
  where id = p_profile_id and account_id = public.profile_account_of_caller()
  for update;
  if not found then
    return jsonb_build_object('ok', false, 'error', 'profile_not_found');
  end if;
  if v_profile.pin_locked_until > now() then
    return jsonb_build_object('ok', false, 'error', 'pin_locked', 'locked_until', v_profile.pin_locked_until);
  end if;
  -- A malformed PIN is no guess at the PIN, so it is not counted.
  if p_pin is null or p_pin !~ '^[0-9]{4,6}$' then
    return jsonb_build_object('ok', false, 'error', 'invalid_pin_format');
  end if;
  if extensions.crypt(p_pin, v_profile.pin_hash) <> v_profile.pin_hash then
    if v_profile.failed_attempts + 1 >= 5 then
      v_until := now() + least(interval '5 minutes' * power(2, v_profile.lock_count), interval '1 hour');
      update public.local_profiles
      set failed_attempts = 0, lock_count = lock_count + 1, pin_locked_until = v_until
      where id = v_profile.id;
      return jsonb_build_object('ok', false, 'error', 'pin_locked', 'locked_until', v_until);
    end if;
    update public.local_profiles set failed_attempts = failed_attempts + 1 where id = v_profile.id;
    return jsonb_build_object('ok', false, 'error', 'invalid_pin',
                              'attempts_remaining', 5 - (v_profile.failed_attempts + 1));
  end if;

  update public.local_profiles
  set failed_attempts = 0, lock_count = 0, pin_locked_until = null
  where id = v_profile.id;
  if v_device.id is not null then
    update public.paired_devices set unlocked_profile_id = v_profile.id where id = v_device.id;
  end if;
  select * into v_role from public.roles where id = v_profile.role_id;
  return jsonb_build_object(
    'ok', true,
    'profile', jsonb_build_object('id', v_profile.id, 'display_name', v_profile.display_name,
                                  'avatar_color', v_profile.avatar_color, 'role_name', v_role.name,
                                  'role_color', v_role.color,
                                  'auto_lock_seconds', v_profile.auto_lock_seconds),
    'haciendas', coalesce((
      select jsonb_agg(jsonb_build_object('id', h.id, 'nombre', h.nombre) order by h.nombre)
      from public.local_profile_haciendas l
      join public.haciendas h on h.id = l.hacienda_id and h.deleted_at is null
      where l.profile_id = v_profile.id), '[]'::jsonb),
    'permissions', coalesce((
      select jsonb_agg('module.' || p.module || '.' || p.action order by p.module, p.action)
      from public.role_permissions rp join public.permissions p on p.id = rp.permission_id
      where rp.role_id = v_profile.role_id), '[]'::jsonb));
end
$$;

revoke all on function public.validate_profile_pin(uuid, text) from public, anon;
grant execute on function public.validate_profile_pin(uuid, text) to authenticated, service_role;
