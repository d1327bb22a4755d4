create constraint trigger animals_check_relatives
  after insert or update of mother_animal_id, father_animal_id, merged_into on public.animals
  for each row execute function public.animals_check_relatives();
