-- Test-only: a server from before the reproduction functions, so the page opens cycles itself.
drop function public.reproduction_upsert_cycle_for_birth(uuid);
