-- Local profiles: people without an e-mail address inside one account (foremen, farmhands), each
-- with a role, the farms it may see and a PIN. The tables are reached only through the functions
-- below; no page role reads a PIN hash. PINs are kept as bcrypt hashes.

create table public.local_profiles (
  id uuid primary key default gen_random_uuid(),
  account_id uuid not null references public.accounts (id) on delete cascade,
  display_name text not null,
  avatar_color text not null default '#6366f1',
  role_id uuid not null references public.roles (id),
  pin_hash text not null,
  auto_lock_seconds integer not null default 120,
  failed_attempts integer not null default 0,
  lock_count integer not null default 0,
  pin_locked_until timestamptz,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint local_profiles_display_name_length check (char_length(display_name) between 1 and 40),
  constraint local_profiles_avatar_color_check check (avatar_color ~ '^#[0-9A-Fa-f]{6}$'),
  constraint local_profiles_auto_lock_check check (auto_lock_seconds between 30 and 3600),
  constraint local_profiles_display_name_key unique (account_id, display_name)
);

create table public.local_profile_haciendas (
  profile_id uuid not null references public.local_profiles (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  primary key (profile_id, hacienda_id)
);

alter table public.local_profiles enable row level security;
alter table public.local_profile_haciendas enable row level security;
revoke all on public.local_profiles, public.local_profile_haciendas from public, anon, authenticated;
grant all on public.local_profiles, public.local_profile_haciendas to service_role;

-- The account the caller owns, or null.
create function public.profile_account_of_caller() returns uuid
language sql stable security definer set search_path = ''
as $$
  select a.id from public.accounts a where a.owner_user_id = auth.uid()
$$;

-- The account whose profiles the caller writes: its own, and never from a paired device.
create function public.profile_writer_account() returns uuid
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_account uuid := public.profile_account_of_caller();
begin
  if auth.uid() is null or public.access_is_device_session() then
    raise exception 'not_authorized' using errcode = '42501';
  end if;
  if v_account is null then
    raise exception 'no_account' using errcode = '42501';
  end if;
  return v_account;
end
$$;

create function public.profile_check_pin(p_pin text) returns void
language plpgsql immutable set search_path = ''
as $$
begin
  if p_pin is null or p_pin !~ '^[0-9]{4,6}$' then
    raise exception 'invalid_pin_format' using errcode = '22023';
  end if;
end
$$;

-- Clear words for what the page lets through only by mistake.
create function public.profile_check_fields(p_display_name text, p_avatar_color text,
                                            p_auto_lock_seconds integer)
returns void
language plpgsql immutable set search_path = ''
as $$
begin
  if char_length(btrim(coalesce(p_display_name, ''))) not between 1 and 40 then
    raise exception 'El nombre del perfil debe tener entre 1 y 40 caracteres.' using errcode = '22023';
  end if;
  if p_avatar_color is not null and p_avatar_color !~ '^#[0-9A-Fa-f]{6}$' then
    raise exception 'El color del perfil no es válido.' using errcode = '22023';
  end if;
  if p_auto_lock_seconds is not null and p_auto_lock_seconds not between 30 and 3600 then
    raise exception 'El bloqueo automático debe estar entre 30 y 3600 segundos.' using errcode = '22023';
  end if;
end
$$;

create function public.profile_check_role(p_account uuid, p_role_id uuid) returns void
language plpgsql stable security definer set search_path = ''
as $$
begin
  if p_role_id is null or public.access_role_account(p_role_id) is distinct from p_account
     or public.access_role_is_owner(p_role_id) then
    raise exception 'invalid_role' using errcode = '22023';
  end if;
end
$$;

-- Replaces a profile's farms: at least one, each a live farm of the account's owner.
create function public.profile_replace_haciendas(p_account uuid, p_profile_id uuid, p_hacienda_ids uuid[])
returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_wanted uuid[] := array(select distinct x from unnest(coalesce(p_hacienda_ids, '{}')) x where x is not null);
begin
  if cardinality(v_wanted) = 0 then
    raise exception 'no_haciendas_assigned' using errcode = '22023';
  end if;
  if (select count(*) from public.haciendas h
      join public.accounts a on a.owner_user_id = h.user_id and a.id = p_account
      where h.id = any (v_wanted) and h.deleted_at is null) <> cardinality(v_wanted) then
    raise exception 'invalid_haciendas' using errcode = '42501';
  end if;
  delete from public.local_profile_haciendas where profile_id = p_profile_id;
  insert into public.local_profile_haciendas (profile_id, hacienda_id)
  select p_profile_id, x from unnest(v_wanted) x;
end
$$;

-- A profile of the caller's account, locked for the change; refused otherwise.
create function public.profile_of_writer(p_profile_id uuid) returns public.local_profiles
language plpgsql security definer set search_path = ''
as $$
declare
  v_profile public.local_profiles;
begin
  select * into v_profile from public.local_profiles
  where id = p_profile_id and account_id = public.profile_writer_account()
  for update;
  if not found then
    raise exception 'profile_not_found' using errcode = '42501';
  end if;
  return v_profile;
end
$$;

create function public.list_profiles_for_account()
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
  order by p.created_at, p.display_name
$$;

-- Checks a PIN. Wrong PINs are counted on the server: the fifth in a row locks the profile for
-- 5 minutes, each further lock twice as long, up to an hour. A locked profile is answered without
-- looking at the PIN. Checks on one profile wait for each other (the row lock), so concurrent
-- wrong PINs are all counted.
create function public.validate_profile_pin(p_profile_id uuid, p_pin text) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_profile public.local_profiles;
  v_role public.roles;
  v_until timestamptz;
begin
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

create function public.create_profile(p_display_name text, p_avatar_color text, p_role_id uuid,
                                      p_pin text, p_hacienda_ids uuid[])
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_account uuid := public.profile_writer_account();
  v_id uuid;
begin
  perform public.profile_check_fields(p_display_name, p_avatar_color, null);
  perform public.profile_check_role(v_account, p_role_id);
  perform public.profile_check_pin(p_pin);
  insert into public.local_profiles (account_id, display_name, avatar_color, role_id, pin_hash)
  values (v_account, btrim(coalesce(p_display_name, '')), coalesce(p_avatar_color, '#6366f1'), p_role_id,
          extensions.crypt(p_pin, extensions.gen_salt('bf')))
  returning id into v_id;
  perform public.profile_replace_haciendas(v_account, v_id, p_hacienda_ids);
  return jsonb_build_object('id', v_id);
end
$$;

create function public.update_profile(p_profile_id uuid, p_display_name text, p_avatar_color text,
                                      p_role_id uuid, p_auto_lock_seconds integer)
returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_profile public.local_profiles := public.profile_of_writer(p_profile_id);
begin
  perform public.profile_check_fields(p_display_name, p_avatar_color, p_auto_lock_seconds);
  perform public.profile_check_role(v_profile.account_id, p_role_id);
  update public.local_profiles
  set display_name = btrim(coalesce(p_display_name, '')),
      avatar_color = coalesce(p_avatar_color, avatar_color),
      role_id = p_role_id,
      auto_lock_seconds = coalesce(p_auto_lock_seconds, auto_lock_seconds),
      updated_at = now()
  where id = v_profile.id;
end
$$;

create function public.set_profile_haciendas(p_profile_id uuid, p_hacienda_ids uuid[]) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_profile public.local_profiles := public.profile_of_writer(p_profile_id);
begin
  perform public.profile_replace_haciendas(v_profile.account_id, v_profile.id, p_hacienda_ids);
end
$$;

-- A new PIN. The owner resets one without the old PIN (null), which also clears the count of
-- wrong tries and any lock.
create function public.set_profile_pin(p_profile_id uuid, p_new_pin text, p_old_pin text) returns void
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

create function public.delete_profile(p_profile_id uuid) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_profile public.local_profiles := public.profile_of_writer(p_profile_id);
begin
  delete from public.local_profiles where id = v_profile.id;
end
$$;

revoke all on function public.profile_account_of_caller(), public.profile_writer_account(),
  public.profile_check_fields(text, text, integer),
  public.profile_check_pin(text), public.profile_check_role(uuid, uuid),
  public.profile_replace_haciendas(uuid, uuid, uuid[]), public.profile_of_writer(uuid)
  from public, anon, authenticated;
revoke all on function public.list_profiles_for_account(), public.validate_profile_pin(uuid, text),
  public.create_profile(text, text, uuid, text, uuid[]),
  public.update_profile(uuid, text, text, uuid, integer), public.set_profile_haciendas(uuid, uuid[]),
  public.set_profile_pin(uuid, text, text), public.delete_profile(uuid)
  from public, anon;
grant execute on function public.list_profiles_for_account(), public.validate_profile_pin(uuid, text),
  public.create_profile(text, text, uuid, text, uuid[]),
  public.update_profile(uuid, text, text, uuid, integer), public.set_profile_haciendas(uuid, uuid[]),
  public.set_profile_pin(uuid, text, text), public.delete_profile(uuid)
  to authenticated, service_role;
