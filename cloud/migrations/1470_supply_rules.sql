-- The store holds what its screens let through: a stock change moves a quantity above 0 (an
-- "OUT" of -10 raised the stock by 10 and logged an "OUT" of -10), an item's stock and alert
-- threshold are never negative, and a logged movement carries a quantity above 0. The writing
-- triggers say so in Spanish before any constraint's own text could reach a screen; on an edit
-- only the values that change are judged.
--
-- Rows a farm may already hold that break these rules, left as they are (see
-- 0070_checks_where_rows_allow.sql): items with a negative stock or threshold and movements of 0
-- or less (written before this rule, or moved from the browser's older store); when there are
-- any, supplies_amounts_check or supply_movements_positive_check is not added and the notice
-- says how many rows break it.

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

create function public.supplies_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if (tg_op = 'INSERT' or new.quantity is distinct from old.quantity) and new.quantity < 0 then
    raise exception 'La cantidad en stock no puede ser negativa' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.min_stock is distinct from old.min_stock) and new.min_stock < 0 then
    raise exception 'El stock mínimo no puede ser negativo' using errcode = '23514';
  end if;
  return new;
end
$$;

create trigger supplies_check_values
  before insert or update on public.supplies
  for each row execute function public.supplies_check_values();

create function public.supply_movements_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if (tg_op = 'INSERT' or new.quantity is distinct from old.quantity) and new.quantity <= 0 then
    raise exception 'La cantidad debe ser mayor que cero.' using errcode = '23514';
  end if;
  return new;
end
$$;

create trigger supply_movements_check_values
  before insert or update on public.supply_movements
  for each row execute function public.supply_movements_check_values();

revoke all on function public.supplies_check_values(), public.supply_movements_check_values()
  from public, anon, authenticated;

call public.add_check_where_rows_allow('public.supplies', 'supplies_amounts_check',
  'quantity >= 0 and min_stock >= 0');
call public.add_check_where_rows_allow('public.supply_movements', 'supply_movements_positive_check',
  'quantity > 0');
