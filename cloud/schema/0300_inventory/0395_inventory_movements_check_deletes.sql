-- A delete of movements, sent by the page itself (or by a function that asks for it), may not
-- take a count of one owner, lot and kind below zero: the entry an exit took its head from is
-- deleted after that exit, not before. Judged once per statement on what the statement removed,
-- so a delete of a whole farm's movements, which leaves every count at zero, passes; a count
-- already below zero may stay there but may not go lower. Functions that take animals out of the
-- ledger with them (a birth deleted with its calf) are not held to it, as for inserts.
create or replace function public.inventory_movements_check_deletes() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_context text;
  v_break record;
begin
  get diagnostics v_context = pg_context;
  if strpos(v_context, E'\n') > 0
     and coalesce(current_setting('corralix.check_ledger', true), '') <> 'on' then
    return null;
  end if;

  -- One check of a farm's counts at a time, so two writes cannot both spend the same head.
  perform pg_advisory_xact_lock(hashtextextended('inventory-balance:' || f.hacienda_id::text, 0))
  from (select distinct o.hacienda_id from old_rows o order by 1) f;

  select k.*, coalesce(sum(m.quantity * public.inventory_movement_sign(m.action)), 0) as after
    into v_break
  from (
    select o.user_id, o.hacienda_id,
           coalesce(nullif(btrim(coalesce(o.owner, '')), ''), 'Propias') as owner,
           coalesce(nullif(btrim(coalesce(o.lote, '')), ''), 'General') as lote,
           btrim(coalesce(o.animal_type, '')) as kind,
           sum(o.quantity * public.inventory_movement_sign(o.action)) as removed
    from old_rows o
    where o.deleted_at is null
    group by 1, 2, 3, 4, 5
  ) k
  left join public.inventory_movements m
    on m.user_id = k.user_id and m.hacienda_id = k.hacienda_id and m.deleted_at is null
   and coalesce(nullif(btrim(coalesce(m.owner, '')), ''), 'Propias') = k.owner
   and coalesce(nullif(btrim(coalesce(m.lote, '')), ''), 'General') = k.lote
   and btrim(coalesce(m.animal_type, '')) = k.kind
  where k.removed > 0
  group by k.user_id, k.hacienda_id, k.owner, k.lote, k.kind, k.removed
  having coalesce(sum(m.quantity * public.inventory_movement_sign(m.action)), 0) < 0
  order by k.owner, k.lote, k.kind
  limit 1;
  if found then
    raise exception 'Borrar este movimiento dejaría el inventario de % en "%"% en % cabezas. Borra antes las salidas que dependen de él.',
      v_break.owner, v_break.lote, coalesce(' (' || nullif(v_break.kind, '') || ')', ''),
      trim_scale(v_break.after)
      using errcode = '23514';
  end if;
  return null;
end
$$;

revoke all on function public.inventory_movements_check_deletes() from public, anon, authenticated;
