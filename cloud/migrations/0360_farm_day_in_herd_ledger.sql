-- The farm's own day in the herd ledger and the births (see 0160_farm_time_zone.sql).

-- Dates left out by a writer are the farm's today, not the server's.
call public.default_to_farm_today('public.inventory_movements', 'date');
call public.default_to_farm_today('public.births', 'date');
call public.default_to_farm_today('public.animal_deaths', 'date');

drop table public.farm_clock;
