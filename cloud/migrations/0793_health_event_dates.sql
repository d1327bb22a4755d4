-- Health events of an animal lie within its life and not after its farm's today, whoever writes
-- them (see 0393_animal_event_dates.sql): an application of the health plan that names an
-- animal, the start of a clinical treatment and a dose marked applied. The next application and
-- the doses not yet applied are plans and are not judged. An animal's birth or exit does not
-- move past its stored health events. Rows a farm may already hold that break the rule are kept;
-- public.farm_rule_breaks_dates names them.

create trigger treatments_keep_in_life
  before insert or update of animal_id, fecha_aplicacion on public.treatments
  for each row
  execute function public.keep_event_in_life('animal_id', 'fecha_aplicacion', 'la aplicación');

create trigger active_treatments_keep_in_life
  before insert or update of animal_uuid, fecha_inicio on public.active_treatments
  for each row
  execute function public.keep_event_in_life('animal_uuid', 'fecha_inicio', 'el inicio del tratamiento');

create trigger treatment_applications_keep_in_life
  before insert or update of treatment_id, fecha, aplicado on public.treatment_applications
  for each row execute function public.treatment_applications_keep_in_life();

create trigger animals_keep_health_in_life
  after update on public.animals
  referencing old table as old_rows new table as new_rows
  for each statement execute function public.animals_keep_events_in_life('public.health_event_days');
