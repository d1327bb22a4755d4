-- A weaning done lies within the calf's life and not after its farm's today, whoever writes it
-- (see 0393_animal_event_dates.sql); the expected weaning date is a plan and is not judged. A
-- calf's birth or exit does not move past its weaning. Weanings a farm may already hold that
-- break the rule are kept; public.farm_rule_breaks_dates names them.

create trigger weaning_events_keep_in_life
  before insert or update of child_animal_id, actual_weaning_date on public.weaning_events
  for each row
  execute function public.keep_event_in_life('child_animal_id', 'actual_weaning_date', 'el destete');

create trigger animals_keep_weanings_in_life
  after update on public.animals
  referencing old table as old_rows new table as new_rows
  for each statement execute function public.animals_keep_events_in_life('public.weaning_event_days');
