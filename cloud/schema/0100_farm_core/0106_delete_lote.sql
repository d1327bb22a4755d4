-- Deletes a lot and takes its animals out of it, all or nothing. The animals leave through the
-- lot move, so the herd ledger moves the active ones to "General" (where an animal without a lot
-- counts) in the same transaction, with a 'lote_change' event each; before, the ledger kept
-- counting them in a lot that no longer existed. Head the ledger counts in the lot without an
-- animal record (a partner's counted entry) cannot leave with it: the delete is refused, saying
-- how many and what to do, and nothing changes.
create or replace function public.delete_lote(p_lote_id uuid) returns integer
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_lote public.lotes;
  v_ids uuid[];
  v_cleared integer;
  v_heads numeric;
  v_detail text;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  select * into v_lote from public.lotes where id = p_lote_id and user_id = v_uid for update;
  if not found then
    raise exception 'El lote no existe' using errcode = 'P0002';
  end if;

  -- Only the animals in the herd move (and count in the ledger): a move is an event of the
  -- animal's life, which a dead or sold one no longer has.
  select coalesce(array_agg(a.id), '{}') into v_ids
  from public.animals a
  where a.current_lote_id = v_lote.id and a.user_id = v_uid and a.deleted_at is null
    and a.status = 'activo' and a.hacienda_id is not distinct from v_lote.hacienda_id;
  v_cleared := public.move_animals_to_lote(v_ids, null, v_lote.hacienda_id);
  -- Records set aside (deleted, dead, sold, or left in another farm) only lose the link.
  update public.animals
  set current_lote_id = null, current_lote = null, updated_at = now()
  where current_lote_id = v_lote.id and user_id = v_uid;

  if v_lote.hacienda_id is not null and btrim(v_lote.nombre) <> 'General' then
    select sum(k.heads), string_agg(k.owner || ': ' || trim_scale(k.heads)
                                    || coalesce(' ' || lower(nullif(k.kind, '')), ''),
                                    ', ' order by k.owner, k.kind)
      into v_heads, v_detail
    from (
      select coalesce(nullif(btrim(coalesce(m.owner, '')), ''), 'Propias') as owner,
             btrim(coalesce(m.animal_type, '')) as kind,
             sum(m.quantity * case
               when lower(coalesce(m.action, '')) = 'nacimiento'
                    or lower(coalesce(m.action, '')) like '%entrada%' then 1
               when lower(coalesce(m.action, '')) = 'muerte'
                    or lower(coalesce(m.action, '')) like '%salida%' then -1
               else 0 end) as heads
      from public.inventory_movements m
      where m.user_id = v_uid and m.hacienda_id = v_lote.hacienda_id and m.deleted_at is null
        and btrim(coalesce(m.lote, '')) = btrim(v_lote.nombre)
      group by 1, 2
    ) k
    where k.heads > 0;
    if v_heads > 0 then
      raise exception 'No se puede eliminar el lote "%": el inventario aún cuenta en él % cabezas sin ficha individual (%). Regístrales la salida o trasládalas a otro lote en Inventario y vuelve a intentarlo.',
        v_lote.nombre, trim_scale(v_heads), v_detail
        using errcode = '23514';
    end if;
  end if;

  delete from public.lotes where id = v_lote.id;
  return v_cleared;
end
$$;

revoke all on function public.delete_lote(uuid) from public, anon;
grant execute on function public.delete_lote(uuid) to authenticated, service_role;
