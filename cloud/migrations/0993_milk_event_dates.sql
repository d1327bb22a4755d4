-- Milk events of a female lie within her life and not after her farm's today, whoever writes
-- them (see 0393_animal_event_dates.sql): the start and the dry-off of a lactation and each
-- weighing; a lactation is dried off on or after its start. A lactation's start may lie before
-- the cow's entry into the herd where her birth is not known (the lactation form reckons it back
-- from the months in milk of a cow that arrives milking), never before her birth. A weighing weighs more than zero,
-- and its milkings are refused in the form's words rather than the constraints' own (a negative
-- milking sent straight to the table was answered in PostgreSQL's English). A female's birth or
-- exit does not move past her stored milk events.
--
-- Rows a farm may already hold that break these rules are kept as they are, and
-- public.farm_rule_breaks_dates names them: weighings of no milk (the control sheet saved a
-- row's zeros, so farms commonly hold them, and the rule is the trigger's alone rather than
-- also a constraint that most upgraded databases would leave out), events dated outside the
-- animal's life or ahead, dry-offs before their start.

create trigger milk_lactation_periods_check_dates
  before insert or update of calving_date, dry_off_date on public.milk_lactation_periods
  for each row execute function public.milk_lactation_periods_check_dates();

create trigger milk_lactation_periods_keep_start_in_life
  before insert or update of animal_id, calving_date on public.milk_lactation_periods
  for each row
  execute function public.keep_event_in_life('animal_id', 'calving_date', 'el inicio de la lactancia',
                                             '', 'previo');

create trigger milk_lactation_periods_keep_dry_off_in_life
  before insert or update of animal_id, dry_off_date on public.milk_lactation_periods
  for each row
  execute function public.keep_event_in_life('animal_id', 'dry_off_date', 'el secado');

create trigger milk_weighing_records_check_values
  before insert or update of am_liters, pm_liters on public.milk_weighing_records
  for each row execute function public.milk_weighing_records_check_values();

create trigger milk_weighing_records_keep_in_life
  before insert or update of animal_id, date on public.milk_weighing_records
  for each row
  execute function public.keep_event_in_life('animal_id', 'date', 'el pesaje de leche');

create trigger animals_keep_milk_in_life
  after update on public.animals
  referencing old table as old_rows new table as new_rows
  for each statement execute function public.animals_keep_events_in_life('public.milk_event_days');
