-- Every dated event of an animal lies within its life: on or after its birth (or its first entry
-- into the herd where the birth date is not known) and on or before its exit or death; and no
-- event is dated after its farm's today, but plans (a next dose, an expected calving or weaning),
-- which no trigger here judges. A death or a sale dated ahead is refused like any other event: it
-- would be counted now.
--
-- Kept for every writer (the page, another client, a restore) by triggers that say the rule in
-- the words the page shows beside the date (see public.check_event_in_life): the animal's own
-- dates (public.animals_check_life), each module's events as they are written
-- (public.keep_event_in_life), and the events already stored when the animal's birth, exit or
-- status changes (public.animals_keep_events_in_life, one trigger per module, each naming its
-- module's *_event_days function). This file keeps the animal's own dates (its exit is the
-- herd ledger's column), its feed and its recorded deaths.
--
-- On an update only the dates that change are judged. Rows a farm may already hold that break
-- the rule (events dated before a birth or after a death or sale, deaths and sales dated ahead)
-- are kept as they are; public.farm_rule_breaks_dates names them.

create trigger animals_check_life
  before insert or update of birth_date, exit_date, status on public.animals
  for each row execute function public.animals_check_life();

create trigger animals_keep_feed_in_life
  after update on public.animals
  referencing old table as old_rows new table as new_rows
  for each statement execute function public.animals_keep_events_in_life('public.feed_event_days');

create trigger animal_events_keep_in_life
  before insert or update of animal_id, occurred_at, event_type on public.animal_events
  for each row
  execute function public.keep_event_in_life('animal_id', 'occurred_at', 'el evento', 'event_type');

create trigger animal_deaths_keep_in_life
  before insert or update of animal_id, date on public.animal_deaths
  for each row execute function public.keep_event_in_life('animal_id', 'date', 'la muerte');

create trigger animals_keep_deaths_in_life
  after update on public.animals
  referencing old table as old_rows new table as new_rows
  for each statement execute function public.animals_keep_events_in_life('public.death_event_days');
