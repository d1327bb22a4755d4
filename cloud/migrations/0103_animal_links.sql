create trigger animals_check_links
  before insert or update on public.animals
  for each row execute function public.animals_check_links();

create trigger lotes_propagate_name
  after update of nombre on public.lotes
  for each row when (new.nombre is distinct from old.nombre)
  execute function public.lotes_propagate_name();
