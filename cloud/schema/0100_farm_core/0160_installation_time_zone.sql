-- The installation's zone: the database's own TimeZone setting. The local cloud's cluster takes
-- it from the machine it was made on, which is where the farm is; a hosted project runs in the
-- zone its database is set to (alter database ... set timezone). It fills the zone of farms that
-- were made before farms had one, and of farms made by a caller that names none.
create or replace function public.installation_time_zone() returns text
language sql stable set search_path = ''
as $$
  select current_setting('TimeZone')
$$;

revoke all on function public.installation_time_zone() from public, anon;
grant execute on function public.installation_time_zone() to authenticated, service_role;
