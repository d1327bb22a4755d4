-- Test-only: a database where the reproduction functions were never installed.
drop function public.reproduction_get_dashboard(boolean, uuid, date);
drop function public.reproduction_register_event(uuid, text, date, text, uuid, text, text, text, uuid,
  text, text, text, text, uuid, uuid, text, integer, text, text);
drop function public.reproduction_upsert_cycle_for_birth(uuid);
drop function public.reproduction_backfill_all();
drop function public.reproduction_get_animal_summaries(uuid[], uuid);
drop function public.reproduction_get_kpis(uuid, date, date);
