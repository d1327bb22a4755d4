-- Paired devices: browsers or tablets let into an account by a pairing invitation, without an
-- e-mail sign-in. A device's sessions act with the owner's user id and carry its `device_id`;
-- they never administer the account, and reach only the farms of the local profile unlocked on
-- the device (recorded here, per device). Codes and secrets are kept only as SHA-256 hashes.

create table public.paired_devices (
  id uuid primary key default gen_random_uuid(),
  account_id uuid not null references public.accounts (id) on delete cascade,
  device_kind text not null check (device_kind in ('personal', 'shared')),
  -- A personal device's profile. Deleting the profile revokes the device first.
  profile_id uuid references public.local_profiles (id) on delete set null,
  device_label text not null check (char_length(device_label) between 2 and 60),
  secret_hash text not null unique,
  fingerprint text check (fingerprint is null or char_length(fingerprint) <= 128),
  last_seen_at timestamptz not null default now(),
  last_seen_ip text check (last_seen_ip is null or char_length(last_seen_ip) <= 64),
  revoked_at timestamptz,
  revoked_reason text check (revoked_reason is null or char_length(revoked_reason) <= 300),
  unlocked_profile_id uuid references public.local_profiles (id) on delete set null,
  created_at timestamptz not null default now(),
  constraint paired_devices_personal_profile check (
    device_kind = 'shared' or profile_id is not null or revoked_at is not null)
);
create index paired_devices_account_idx on public.paired_devices (account_id);

create table public.pairing_invitations (
  id uuid primary key default gen_random_uuid(),
  account_id uuid not null references public.accounts (id) on delete cascade,
  code_hash text not null unique,
  device_kind text not null check (device_kind in ('personal', 'shared')),
  profile_id uuid references public.local_profiles (id) on delete cascade,
  pairing_method text not null check (pairing_method in ('whatsapp_link', 'qr_in_person', 'manual_code')),
  suggested_label text check (suggested_label is null or char_length(suggested_label) <= 60),
  expires_at timestamptz not null,
  redeemed_at timestamptz,
  device_id uuid references public.paired_devices (id) on delete set null,
  created_at timestamptz not null default now(),
  constraint pairing_invitations_personal_profile check (device_kind = 'shared' or profile_id is not null)
);
create index pairing_invitations_account_idx on public.pairing_invitations (account_id);

-- Reached only through the functions below.
alter table public.paired_devices enable row level security;
alter table public.pairing_invitations enable row level security;
revoke all on public.paired_devices, public.pairing_invitations from public, anon, authenticated;
grant all on public.paired_devices, public.pairing_invitations to service_role;

-- The pairing code as typed, normalised, hashed: what pairing_invitations keeps.
create function public.pairing_code_hash(p_code text) returns text
language sql immutable set search_path = ''
as $$
  select case
    when p_code is null or char_length(p_code) > 64 then null
    else encode(extensions.digest(upper(regexp_replace(p_code, '[\s-]', '', 'g')), 'sha256'), 'hex')
  end
$$;

-- 18 characters of an alphabet without 0, O, 1 and I (32 signs, 5 random bits each: 90 bits).
create function public.pairing_new_code() returns text
language sql volatile set search_path = ''
as $$
  select string_agg(substr('23456789ABCDEFGHJKLMNPQRSTUVWXYZ', get_byte(r.b, i) % 32 + 1, 1), ''
                    order by i)
  from (select extensions.gen_random_bytes(18) as b) r, generate_series(0, 17) as i
$$;

-- The caller's paired device, while the session is a device's and the device is not revoked.
create function public.device_of_session() returns public.paired_devices
language sql stable security definer set search_path = ''
as $$
  select d.* from public.paired_devices d
  where auth.device_id() ~ '^[0-9a-fA-F-]{36}$' and d.id = auth.device_id()::uuid
    and d.revoked_at is null
$$;

-- The local profile unlocked on the caller's device, as the server recorded it; null outside a
-- device session or while the device is locked.
create function public.device_unlocked_profile_id() returns uuid
language sql stable security definer set search_path = ''
as $$
  select (public.device_of_session()).unlocked_profile_id
$$;

-- The farms a device session reaches: those of its unlocked profile; none while locked.
create function public.device_hacienda_ids() returns setof uuid
language sql stable security definer set search_path = ''
as $$
  select l.hacienda_id from public.local_profile_haciendas l
  where l.profile_id = public.device_unlocked_profile_id()
$$;

-- Ends every session of a device at once: their refresh tokens go with them, and every request
-- checks its session first, so access tokens still in their time are refused too.
create function public.device_end_sessions(p_device_id uuid) returns void
language sql security definer set search_path = ''
as $$
  delete from auth.sessions s where s.claims ->> 'device_id' = p_device_id::text
$$;

-- Changed: a paired device is refused with its own reason, not counted as the owner.
create or replace function public.access_can_manage(p_account_id uuid) returns boolean
language plpgsql stable security definer set search_path = ''
as $$
begin
  perform public.refuse_device_session();
  return exists (select 1 from public.accounts a
                 where a.id = p_account_id and a.owner_user_id = auth.uid())
      or exists (
        select 1
        from public.account_members m
        join public.role_permissions rp on rp.role_id = m.role_id
        join public.permissions p on p.id = rp.permission_id
        where m.account_id = p_account_id
          and m.id in (select public.access_my_member_ids())
          and m.status = 'active'
          and p.code = 'settings.manage_users');
end
$$;

-- Changed: a paired device is refused with its own reason.
create or replace function public.profile_writer_account() returns uuid
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_account uuid := public.profile_account_of_caller();
begin
  perform public.refuse_device_session();
  if auth.uid() is null then
    raise exception 'not_authorized' using errcode = '42501';
  end if;
  if v_account is null then
    raise exception 'no_account' using errcode = '42501';
  end if;
  return v_account;
end
$$;

-- Changed: a personal device lists only its own profile.
create or replace function public.list_profiles_for_account()
returns table (id uuid, display_name text, avatar_color text, role_id uuid, role_name text,
               role_color text, hacienda_count integer, pin_locked_until timestamptz,
               auto_lock_seconds integer)
language sql stable security definer set search_path = ''
as $$
  select p.id, p.display_name, p.avatar_color, p.role_id, r.name, r.color,
         (select count(*)::integer from public.local_profile_haciendas l
          join public.haciendas h on h.id = l.hacienda_id and h.deleted_at is null
          where l.profile_id = p.id),
         p.pin_locked_until, p.auto_lock_seconds
  from public.local_profiles p
  join public.roles r on r.id = p.role_id
  where p.account_id = public.profile_account_of_caller()
    and (auth.device_id() is null
         or exists (select 1 from public.device_of_session() d
                    where d.id is not null
                      and (d.device_kind = 'shared' or d.profile_id = p.id)))
  order by p.created_at, p.display_name
$$;

-- Changed: on a paired device a check first clears the device's unlocked profile and a success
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

-- Changed: the profile's personal devices are revoked (their sessions end at once) before it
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

-- The owner's devices, active ones first.
create function public.list_account_devices()
returns table (id uuid, device_label text, device_kind text, profile_id uuid, profile_name text,
               last_seen_at timestamptz, last_seen_ip text, revoked_at timestamptz,
               revoked_reason text, created_at timestamptz)
language plpgsql stable security definer set search_path = ''
as $$
begin
  return query
  select d.id, d.device_label, d.device_kind, d.profile_id, p.display_name, d.last_seen_at,
         d.last_seen_ip, d.revoked_at, d.revoked_reason, d.created_at
  from public.paired_devices d
  left join public.local_profiles p on p.id = d.profile_id
  where d.account_id = public.profile_writer_account()
  order by d.revoked_at is not null, d.revoked_at desc, d.last_seen_at desc;
end
$$;

-- Revokes one of the owner's devices: it loses its sessions at once and cannot resume.
create function public.revoke_device(p_device_id uuid, p_reason text) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_account uuid := public.profile_writer_account();
  v_reason text := nullif(btrim(coalesce(p_reason, '')), '');
  v_device public.paired_devices;
begin
  if char_length(v_reason) > 300 then
    raise exception 'El motivo no puede superar 300 caracteres.' using errcode = '22023';
  end if;
  select * into v_device from public.paired_devices
  where id = p_device_id and account_id = v_account
  for update;
  if not found then
    raise exception 'Dispositivo no encontrado.' using errcode = '42501';
  end if;
  if v_device.revoked_at is null then
    update public.paired_devices
    set revoked_at = now(), revoked_reason = v_reason, unlocked_profile_id = null
    where id = v_device.id;
  end if;
  perform public.device_end_sessions(v_device.id);
  return jsonb_build_object('ok', true, 'device_id', v_device.id);
end
$$;

-- Makes a pairing invitation of the owner's account; the code is answered once, never kept.
create function public.create_pairing_invitation(p_profile_id uuid, p_device_kind text,
                                                 p_pairing_method text, p_suggested_label text)
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_account uuid := public.profile_writer_account();
  v_label text := nullif(btrim(coalesce(p_suggested_label, '')), '');
  v_code text := public.pairing_new_code();
  v_expires timestamptz;
begin
  if p_device_kind is null or p_device_kind not in ('personal', 'shared') then
    raise exception 'Tipo de dispositivo no válido.' using errcode = '22023';
  end if;
  v_expires := now() + case p_pairing_method
    when 'whatsapp_link' then interval '10 minutes'
    when 'qr_in_person' then interval '5 minutes'
    when 'manual_code' then interval '7 days'
  end;
  if v_expires is null then
    raise exception 'Método de vinculación no válido.' using errcode = '22023';
  end if;
  if char_length(v_label) > 60 then
    raise exception 'El nombre sugerido no puede superar 60 caracteres.' using errcode = '22023';
  end if;
  if p_device_kind = 'personal' and not exists (
      select 1 from public.local_profiles p where p.id = p_profile_id and p.account_id = v_account) then
    raise exception 'profile_not_found' using errcode = '42501';
  end if;
  insert into public.pairing_invitations (account_id, code_hash, device_kind, profile_id,
                                          pairing_method, suggested_label, expires_at)
  values (v_account, public.pairing_code_hash(v_code), p_device_kind,
          case when p_device_kind = 'personal' then p_profile_id end,
          p_pairing_method, v_label, v_expires);
  return jsonb_build_object('ok', true, 'pairing_code', v_code, 'expires_at', v_expires,
                            'device_kind', p_device_kind);
end
$$;

-- What a device may learn of a code before redeeming it; the same refusal for unknown, used
-- and expired codes.
create function public.peek_pairing_invitation(p_pairing_code text) returns jsonb
language sql stable security definer set search_path = ''
as $$
  select coalesce(
    (select jsonb_build_object('ok', true, 'device_kind', i.device_kind, 'expires_at', i.expires_at,
                               'suggested_label', i.suggested_label)
     from public.pairing_invitations i
     where i.code_hash = public.pairing_code_hash(p_pairing_code)
       and i.redeemed_at is null and i.expires_at > now()),
    jsonb_build_object('ok', false, 'error', 'invalid_or_expired'))
$$;

-- Redeems a code once (of two redeems at once, the row lock lets one win) and makes the device.
-- For the gateway's redeem-pairing function, which keeps the secret and mints the session.
create function public.redeem_pairing_invitation(p_pairing_code text, p_device_label text,
                                                 p_fingerprint text, p_secret_hash text,
                                                 p_address text)
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_label text := btrim(coalesce(p_device_label, ''));
  v_invitation public.pairing_invitations;
  v_device uuid;
  v_owner uuid;
begin
  if char_length(v_label) not between 2 and 60 then
    return jsonb_build_object('ok', false,
      'error', 'El nombre del dispositivo debe tener entre 2 y 60 caracteres');
  end if;
  update public.pairing_invitations
  set redeemed_at = now()
  where code_hash = public.pairing_code_hash(p_pairing_code)
    and redeemed_at is null and expires_at > now()
  returning * into v_invitation;
  if not found then
    return jsonb_build_object('ok', false, 'error', 'invalid_or_expired');
  end if;
  insert into public.paired_devices (account_id, device_kind, profile_id, device_label, secret_hash,
                                     fingerprint, last_seen_ip)
  values (v_invitation.account_id, v_invitation.device_kind, v_invitation.profile_id, v_label,
          p_secret_hash, left(p_fingerprint, 128), left(p_address, 64))
  returning id into v_device;
  update public.pairing_invitations set device_id = v_device where id = v_invitation.id;
  select a.owner_user_id into v_owner from public.accounts a where a.id = v_invitation.account_id;
  return jsonb_build_object('ok', true, 'device_id', v_device, 'user_id', v_owner,
                            'account_id', v_invitation.account_id,
                            'device_kind', v_invitation.device_kind,
                            'profile_id', v_invitation.profile_id);
end
$$;

-- A device's start: known and not revoked, it is seen now and left locked. For the gateway's
-- device-resume function.
create function public.resume_paired_device(p_secret_hash text, p_fingerprint text, p_address text)
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_device public.paired_devices;
  v_owner uuid;
begin
  update public.paired_devices
  set last_seen_at = now(), last_seen_ip = left(p_address, 64),
      fingerprint = coalesce(left(p_fingerprint, 128), fingerprint), unlocked_profile_id = null
  where secret_hash = p_secret_hash and revoked_at is null
  returning * into v_device;
  if not found then
    return jsonb_build_object('ok', false, 'error', 'device_not_found_or_revoked');
  end if;
  select a.owner_user_id into v_owner from public.accounts a where a.id = v_device.account_id;
  return jsonb_build_object('ok', true, 'device_id', v_device.id, 'user_id', v_owner,
                            'account_id', v_device.account_id, 'device_kind', v_device.device_kind,
                            'profile_id', v_device.profile_id);
end
$$;

revoke all on function public.pairing_code_hash(text), public.pairing_new_code(),
  public.device_of_session(), public.device_unlocked_profile_id(), public.device_end_sessions(uuid),
  public.redeem_pairing_invitation(text, text, text, text, text),
  public.resume_paired_device(text, text, text)
  from public, anon, authenticated;
grant execute on function public.redeem_pairing_invitation(text, text, text, text, text),
  public.resume_paired_device(text, text, text) to service_role;
-- Read by public.owned_hacienda_ids, which runs as its owner.
revoke all on function public.device_hacienda_ids() from public, anon, authenticated;
revoke all on function public.list_account_devices(), public.revoke_device(uuid, text),
  public.create_pairing_invitation(uuid, text, text, text) from public, anon;
grant execute on function public.list_account_devices(), public.revoke_device(uuid, text),
  public.create_pairing_invitation(uuid, text, text, text) to authenticated, service_role;
revoke all on function public.peek_pairing_invitation(text) from public;
grant execute on function public.peek_pairing_invitation(text) to anon, authenticated, service_role;
