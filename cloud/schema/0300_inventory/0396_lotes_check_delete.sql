-- A lot is deleted through delete_lote, which moves its animals to "General" in the ledger and
-- refuses while counted heads remain. A delete sent straight to the table would leave the
-- animals naming a lot that is gone and the ledger counting heads in it: such a delete is
-- refused while the lot still holds an animal or a head. Statements run inside a function
-- (delete_lote itself, a farm's removal) are left to that function, as is a lot whose
-- farm is gone.
create or replace function public.lotes_check_delete() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_context text;
  v_animals integer;
  v_heads numeric;
begin
  get diagnostics v_context = pg_context;
  if strpos(v_context, E'\n') > 0
     or not exists (select 1 from public.haciendas h where h.id = old.hacienda_id) then
    return old;
  end if;
  select count(*) into v_animals
  from public.animals a
  where a.current_lote_id = old.id and a.deleted_at is null and a.status = 'activo';
  select coalesce(sum(m.quantity * public.inventory_movement_sign(m.action)), 0) into v_heads
  from public.inventory_movements m
  where m.user_id = old.user_id and m.hacienda_id is not distinct from old.hacienda_id
    and m.deleted_at is null and btrim(coalesce(m.lote, '')) = btrim(old.nombre)
    -- "General" also counts the heads of no lot, which stay when a lot of that name goes.
    and btrim(old.nombre) <> 'General';
  if v_animals > 0 or v_heads > 0 then
    raise exception 'No se puede eliminar el lote "%" así: aún tiene % y el inventario cuenta en él %. Elimínalo desde la lista de lotes, que traslada sus animales a "General".',
      old.nombre,
      v_animals || case when v_animals = 1 then ' animal' else ' animales' end,
      trim_scale(greatest(v_heads, 0)) || case when v_heads = 1 then ' cabeza' else ' cabezas' end
      using errcode = '23514';
  end if;
  return old;
end
$$;

revoke all on function public.lotes_check_delete() from public, anon, authenticated;
