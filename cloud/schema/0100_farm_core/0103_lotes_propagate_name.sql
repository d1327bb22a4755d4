-- A renamed lot renames itself on its animals and in the herd ledger, in the same statement: the
-- stock cards count the ledger by lot name, and an animal's later exit or move is written under
-- its lot's name, so both must read the new one (before, a transfer after a rename left the old
-- name at +1 and the new one at -1 for good).
create or replace function public.lotes_propagate_name() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  update public.animals
  set current_lote = new.nombre
  where current_lote_id = new.id and current_lote is distinct from new.nombre;
  update public.inventory_movements m
  set lote = new.nombre
  where m.user_id = new.user_id and m.hacienda_id is not distinct from new.hacienda_id
    and btrim(coalesce(m.lote, '')) = btrim(old.nombre);
  return null;
end
$$;

revoke all on function public.lotes_propagate_name() from public, anon;
