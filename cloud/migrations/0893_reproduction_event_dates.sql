-- Reproduction events of a female lie within her life and not after her farm's today, whoever
-- writes them (see 0393_animal_event_dates.sql): the events of her cycles, the services of her
-- registered pregnancies and her palpations. A registered pregnancy's service may lie before her
-- entry into the herd where her birth is not known (the bulk pregnancy load reckons it back from
-- the months of gestation of a female that arrives pregnant), never before her birth. The
-- expected calving is a plan and is not judged. A
-- female's birth or exit does not move past her stored reproduction events. Rows a farm may
-- already hold that break the rule are kept; public.farm_rule_breaks_dates names them.

create trigger reproduction_events_keep_in_life
  before insert or update of mother_animal_id, event_date, event_type on public.reproduction_events
  for each row
  execute function public.keep_event_in_life('mother_animal_id', 'event_date',
                                             'el evento reproductivo', 'event_type');

create trigger pregnancy_records_keep_in_life
  before insert or update of mother_animal_id, service_date on public.pregnancy_records
  for each row
  execute function public.keep_event_in_life('mother_animal_id', 'service_date', 'el servicio', '',
                                             'previo');

create trigger palpation_records_keep_in_life
  before insert or update of animal_id, palpation_date on public.palpation_records
  for each row
  execute function public.keep_event_in_life('animal_id', 'palpation_date', 'la palpación');

create trigger animals_keep_reproduction_in_life
  after update on public.animals
  referencing old table as old_rows new table as new_rows
  for each statement execute function public.animals_keep_events_in_life('public.reproduction_event_days');
