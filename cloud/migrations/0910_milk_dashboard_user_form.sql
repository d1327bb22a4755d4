-- The dashboard asks for the per-animal milk figures naming the caller as well as the farm; the
-- milk screen names the farm alone. Both must get the same rows, and naming anybody else is
-- refused rather than silently answered with the caller's rows.
drop function if exists public.milk_animal_dashboard(uuid);
