-- The farm's own day in expenses (see 0160_farm_time_zone.sql): an expense saved without its
-- date takes the farm's today, not the server's.
call public.default_to_farm_today('public.expenses', 'date');
