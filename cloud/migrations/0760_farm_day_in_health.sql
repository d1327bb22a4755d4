-- The farm's own day in health (see 0160_farm_time_zone.sql): a plan entry or a treatment saved
-- without its date takes the farm's today, not the server's.
call public.default_to_farm_today('public.treatments', 'fecha_aplicacion');
call public.default_to_farm_today('public.active_treatments', 'fecha_inicio');
