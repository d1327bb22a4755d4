-- The animal record refuses what its screens refuse, in the screens' words, whoever writes it.

drop trigger animals_check_relatives on public.animals;
create constraint trigger animals_check_relatives
  after insert or update of mother_animal_id, father_animal_id, merged_into, sex on public.animals
  for each row execute function public.animals_check_relatives();

create trigger animals_check_weights
  before insert or update of entry_weight, current_weight on public.animals
  for each row execute function public.animals_check_weights();

create trigger animal_events_check_weighing
  before insert or update on public.animal_events
  for each row when (new.event_type = 'weighing')
  execute function public.animal_events_check_weighing();
