-- Days of gestation from service to calving.
create or replace function public.reproduction_gestation_days(p_species text) returns integer
language sql immutable set search_path = ''
as $$ select case when p_species = 'bufalo' then 310 else 283 end $$;

revoke all on function public.reproduction_gestation_days(text) from public, anon, authenticated;
