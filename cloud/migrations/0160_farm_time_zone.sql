-- One farm day. Each farm keeps the time zone it works in, and "today" for a fact of that farm
-- is the calendar date in that zone: a farm in Caracas at 21:30 is still on its own day while
-- the server's clock (UTC) is already on the next one. Every function, trigger and default that
-- means "today" for a farm asks public.farm_today(farm); the page does the same with the zone it
-- reads from the farm row. Days between two dates are whole calendar days (date - date).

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

call public.default_to_farm_today('public.animal_events', 'occurred_at');

-- Changed: takes the new farm's time zone (the creator's browser zone); none given, the
-- installation's.
drop function if exists public.create_hacienda_with_check(text);
