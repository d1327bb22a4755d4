-- A lot holding animals or counted heads is deleted only through delete_lote.
create trigger lotes_check_delete
  before delete on public.lotes
  for each row execute function public.lotes_check_delete();
