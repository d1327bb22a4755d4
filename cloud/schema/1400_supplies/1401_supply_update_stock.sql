-- Puts a quantity into an item's stock ("IN") or takes it out (any other type) and records the
-- movement, together. The stock is changed by one conditional update, so overlapping changes of
-- the same item never lose one another and never take it below 0. A movement id already recorded
-- changes nothing, so a retried call counts once. Another account's or farm's item is answered
-- as an unknown one.
-- Otherwise as in 1400_supplies.sql.
create or replace function public.supply_update_stock(
  p_movement_id text,
  p_supply_id text,
  p_hacienda_id uuid,
  p_quantity numeric,
  p_type text,
  p_reason text
) returns void
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
  v_delta numeric;
  v_hacienda uuid;
begin
  if p_movement_id is null or p_movement_id = '' or p_supply_id is null then
    raise exception 'Insumo no encontrado' using errcode = 'P0001';
  end if;
  if p_quantity is null or p_quantity = 'NaN'::numeric then
    raise exception 'La cantidad del movimiento no es un número' using errcode = '22023';
  end if;
  if p_quantity <= 0 then
    raise exception 'La cantidad debe ser mayor que cero.' using errcode = '22023';
  end if;
  if exists (select 1 from public.supply_movements m where m.id = p_movement_id) then
    return;
  end if;

  v_delta := case when p_type = 'IN' then p_quantity else -p_quantity end;
  begin
    update public.supplies s
      set quantity = s.quantity + v_delta
      where s.id = p_supply_id and s.user_id = v_uid
        and (p_hacienda_id is null or s.hacienda_id = p_hacienda_id)
        and s.quantity + v_delta >= 0
      returning s.hacienda_id into v_hacienda;
    if not found then
      if exists (select 1 from public.supplies s
                 where s.id = p_supply_id and s.user_id = v_uid
                   and (p_hacienda_id is null or s.hacienda_id = p_hacienda_id)) then
        raise exception 'Stock insuficiente' using errcode = 'P0001';
      end if;
      raise exception 'Insumo no encontrado' using errcode = 'P0001';
    end if;

    insert into public.supply_movements (id, user_id, hacienda_id, supply_id, type, quantity, reason)
    values (p_movement_id, v_uid, v_hacienda, p_supply_id, p_type, p_quantity, p_reason);
  exception when unique_violation then
    -- The same movement was recorded meanwhile by an overlapping retry: it counts once, and
    -- this call's change is undone with its block.
    return;
  end;
end
$$;

revoke all on function public.supply_update_stock(text, text, uuid, numeric, text, text) from public, anon;
grant execute on function public.supply_update_stock(text, text, uuid, numeric, text, text) to authenticated, service_role;
