-- A renamed lot renames itself on its animals.
create or replace function public.lotes_propagate_name() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  update public.animals
  set current_lote = new.nombre
  where current_lote_id = new.id and current_lote is distinct from new.nombre;
  return null;
end
$$;

revoke all on function public.lotes_propagate_name() from public, anon;
