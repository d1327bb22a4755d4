-- One farm day. Each farm keeps the time zone it works in, and "today" for a fact of that farm
-- is the calendar date in that zone: a farm in Caracas at 21:30 is still on its own day while
-- the server's clock (UTC) is already on the next one. Every function, trigger and default that
-- means "today" for a farm asks public.farm_today(farm); the page does the same with the zone it
-- reads from the farm row. Days between two dates are whole calendar days (date - date).

-- The installation's zone: the database's own TimeZone setting. The local cloud's cluster takes
-- it from the machine it was made on, which is where the farm is; a hosted project runs in the
-- zone its database is set to (alter database ... set timezone). It fills the zone of farms that
-- were made before farms had one, and of farms made by a caller that names none.
create function public.installation_time_zone() returns text
language sql stable set search_path = ''
as $$
  select current_setting('TimeZone')
$$;

-- Farms made before farms had a zone take the installation's, which must be a zone name the
-- farm profile can show and keep.
do $$
begin
  if exists (select 1 from public.haciendas)
     and not exists (select 1 from pg_catalog.pg_timezone_names z
                     where z.name = public.installation_time_zone()) then
    raise exception 'La zona horaria de la base de datos (%) no es un nombre de zona. Configúrela con una zona como America/Caracas antes de actualizar.',
      public.installation_time_zone() using errcode = '22023';
  end if;
end
$$;

alter table public.haciendas add column time_zone text;
update public.haciendas set time_zone = public.installation_time_zone() where time_zone is null;
alter table public.haciendas
  alter column time_zone set default public.installation_time_zone(),
  alter column time_zone set not null;

-- A zone must be one PostgreSQL knows by name; a farm never falls back to UTC unseen. A row
-- written without one takes the installation's zone, as the default would.
create function public.haciendas_check_time_zone() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if new.time_zone is null and tg_op = 'INSERT' then
    new.time_zone := public.installation_time_zone();
  end if;
  if new.time_zone is null or btrim(new.time_zone) = '' then
    raise exception 'La hacienda necesita una zona horaria, como America/Caracas.'
      using errcode = '23502';
  end if;
  if not exists (select 1 from pg_catalog.pg_timezone_names z where z.name = new.time_zone) then
    raise exception 'La zona horaria "%" no es válida. Elige una zona de la lista, como America/Caracas.',
      left(new.time_zone, 80) using errcode = '22023';
  end if;
  return new;
end
$$;

create trigger haciendas_check_time_zone
  before insert or update of time_zone on public.haciendas
  for each row execute function public.haciendas_check_time_zone();

-- The instant the farm days are reckoned from: now, unless a test run fixed it. Only the
-- database owner can write the fixed instant; the page can neither read nor change it. It moves
-- no other clock: stamps such as created_at and the sessions keep the real time.
create table public.farm_day_clock (
  id boolean primary key default true check (id),
  fixed_now timestamptz
);
alter table public.farm_day_clock enable row level security;
revoke all on public.farm_day_clock from public, anon, authenticated;

create function public.farm_now() returns timestamptz
language sql stable security definer set search_path = ''
as $$
  select coalesce((select c.fixed_now from public.farm_day_clock c where c.id), now())
$$;

-- The zone of a farm of the caller (any farm for the server's own jobs, which have no caller);
-- null for a farm that is not there or not the caller's. A row without a farm belongs to no
-- farm's day and is reckoned in the installation's zone.
create function public.farm_time_zone(p_hacienda_id uuid) returns text
language sql stable security definer set search_path = ''
as $$
  select case
    when p_hacienda_id is null then public.installation_time_zone()
    else (select h.time_zone from public.haciendas h
          where h.id = p_hacienda_id and (h.user_id = auth.uid() or auth.uid() is null))
  end
$$;

-- The calendar date of an instant on a farm; refused for a farm that is not the caller's.
create function public.farm_day(p_hacienda_id uuid, p_at timestamptz) returns date
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_zone text := public.farm_time_zone(p_hacienda_id);
begin
  if v_zone is null then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;
  return (p_at at time zone v_zone)::date;
end
$$;

-- Today on a farm: the one "today" of every farm fact in the database.
create function public.farm_today(p_hacienda_id uuid) returns date
language sql stable set search_path = ''
as $$
  select public.farm_day(p_hacienda_id, public.farm_now())
$$;

-- Fills a date column left empty on insert with the farm's today (text columns get it as
-- yyyy-mm-dd). A row of a farm the caller cannot reach is left as it came, for the row rule
-- to refuse.
create function public.stamp_farm_today() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_zone text := public.farm_time_zone(new.hacienda_id);
begin
  if v_zone is null then
    return new;
  end if;
  return jsonb_populate_record(new, jsonb_build_object(
    tg_argv[0], to_char((public.farm_now() at time zone v_zone)::date, 'YYYY-MM-DD')));
end
$$;

-- Makes a farm table's date column default to the farm's today instead of the server's.
create procedure public.default_to_farm_today(p_table regclass, p_column text)
language plpgsql set search_path = ''
as $$
declare
  v_name text;
begin
  select c.relname into v_name from pg_catalog.pg_class c where c.oid = p_table;
  execute format('alter table %s alter column %I drop default', p_table, p_column);
  execute format('drop trigger if exists %I on %s', v_name || '_' || p_column || '_today', p_table);
  execute format('create trigger %I before insert on %s for each row when (new.%I is null) '
                 'execute function public.stamp_farm_today(%L)',
                 v_name || '_' || p_column || '_today', p_table, p_column, p_column);
end
$$;

call public.default_to_farm_today('public.animal_events', 'occurred_at');

-- Changed: takes the new farm's time zone (the creator's browser zone); none given, the
-- installation's.
drop function public.create_hacienda_with_check(text);
create function public.create_hacienda_with_check(p_nombre text, p_time_zone text default null)
returns uuid
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_name text := btrim(coalesce(p_nombre, ''), E' \t\r\n');
  v_zone text := nullif(btrim(coalesce(p_time_zone, '')), '');
  v_has_default boolean;
  v_id uuid;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if v_name = '' then
    v_name := 'Mi Hacienda';
  end if;
  if char_length(v_name) > 100 then
    raise exception 'El nombre de la hacienda no puede superar 100 caracteres'
      using errcode = '22001';
  end if;
  -- two creations at once must not both become the default farm
  perform pg_advisory_xact_lock(hashtextextended('haciendas:' || v_uid::text, 0));
  select exists (
    select 1 from public.haciendas
    where user_id = v_uid and is_default and deleted_at is null
  ) into v_has_default;
  insert into public.haciendas (user_id, nombre, is_default, time_zone)
  values (v_uid, v_name, not v_has_default, coalesce(v_zone, public.installation_time_zone()))
  returning id into v_id;
  return v_id;
end
$$;

revoke all on function public.create_hacienda_with_check(text, text) from public, anon;
grant execute on function public.create_hacienda_with_check(text, text)
  to authenticated, service_role;
revoke all on function public.stamp_farm_today(), public.haciendas_check_time_zone()
  from public, anon, authenticated;
revoke all on procedure public.default_to_farm_today(regclass, text)
  from public, anon, authenticated;
revoke all on function public.installation_time_zone(), public.farm_now(),
  public.farm_time_zone(uuid), public.farm_day(uuid, timestamptz), public.farm_today(uuid)
  from public, anon;
grant execute on function public.installation_time_zone(), public.farm_now(),
  public.farm_time_zone(uuid), public.farm_day(uuid, timestamptz), public.farm_today(uuid)
  to authenticated, service_role;
