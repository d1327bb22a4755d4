-- A zone must be one PostgreSQL knows by name and the browser takes too, or the page and the
-- database would reckon "today" in two zones; a farm never falls back to UTC unseen. The browser
-- (ICU) takes every name of the zone database but the system's own ones: `localtime`,
-- `posixrules`, `Factory` and the `posix/` and `right/` copies. A row written without one takes
-- the installation's zone, as the default would.
create or replace function public.haciendas_check_time_zone() returns trigger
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
  if new.time_zone in ('localtime', 'posixrules', 'Factory')
     or new.time_zone ~ '^(posix|right)/'
     or not exists (select 1 from pg_catalog.pg_timezone_names z where z.name = new.time_zone) then
    raise exception 'La zona horaria "%" no es válida. Elige una zona de la lista, como America/Caracas.',
      left(new.time_zone, 80) using errcode = '22023';
  end if;
  return new;
end
$$;

revoke all on function public.haciendas_check_time_zone() from public, anon, authenticated;
