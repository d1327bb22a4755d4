create trigger animal_breed_composition_keep_target
  after update on public.animal_breed_composition
  referencing old table as old_rows new table as new_rows
  for each statement execute function public.animal_breed_composition_keep_target();
