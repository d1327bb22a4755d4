-- The farm's own day in fattening (see 0160_farm_time_zone.sql): an animal entered without its
-- entry date takes the farm's today, not the server's.
call public.default_to_farm_today('public.ceba_animals', 'entry_date');
