-- The farm's store: shelves, the items on them with their stock, and the log of stock changes.
-- Ids are texts made by the page; rows moved from the browser's older store keep theirs.

create table public.supply_shelves (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  label text not null default '',
  icon text,
  color text,
  description text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

create index supply_shelves_farm_idx on public.supply_shelves (user_id, hacienda_id, label);

create trigger supply_shelves_keep_owner before update on public.supply_shelves
  for each row execute function public.keep_row_owner();

call public.apply_farm_row_rule('public.supply_shelves');

revoke all on public.supply_shelves from anon;
grant select, insert, update, delete on public.supply_shelves to authenticated;
grant all on public.supply_shelves to service_role;

-- An item keeps its shelf id after the shelf is gone (the screen shows such items apart), so
-- shelf_id has no reference.
create table public.supplies (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  shelf_id text,
  name text not null,
  category text not null default 'Other',
  quantity numeric not null default 0,
  unit text not null default 'Unidad',
  min_stock numeric not null default 0,
  icon_type text not null default 'tool_icon',
  description text,
  expiry_date date,
  cost_avg numeric,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint supplies_numbers_check check (
    quantity <> 'NaN'::numeric and min_stock <> 'NaN'::numeric
    and (cost_avg is null or cost_avg <> 'NaN'::numeric)
  )
);

create index supplies_farm_name_idx on public.supplies (user_id, hacienda_id, name);
create index supplies_shelf_idx on public.supplies (shelf_id) where shelf_id is not null;

create trigger supplies_keep_owner before update on public.supplies
  for each row execute function public.keep_row_owner();

call public.apply_farm_row_rule('public.supplies');

revoke all on public.supplies from anon;
grant select, insert, update, delete on public.supplies to authenticated;
grant all on public.supplies to service_role;

-- One row per stock change. `date` is the ISO-8601 UTC text the page writes and migrated rows
-- bring along unchanged; such texts sort by time. Movements outlive a deleted item.
create table public.supply_movements (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  supply_id text not null,
  type text not null,
  quantity numeric not null default 0,
  date text not null
    default to_char(now() at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
  reason text,
  related_animal_uuid uuid,
  created_at timestamptz not null default now(),
  constraint supply_movements_quantity_check check (quantity <> 'NaN'::numeric)
);

create index supply_movements_farm_date_idx
  on public.supply_movements (user_id, hacienda_id, date desc);
create index supply_movements_supply_idx on public.supply_movements (supply_id);

call public.apply_farm_row_rule('public.supply_movements');

revoke all on public.supply_movements from anon;
grant select, insert, update, delete on public.supply_movements to authenticated;
grant all on public.supply_movements to service_role;

-- Puts a quantity into an item's stock ("IN") or takes it out (any other type) and records the
-- movement, together. The stock is changed by one conditional update, so overlapping changes of
-- the same item never lose one another and never take it below 0. A movement id already recorded
-- changes nothing, so a retried call counts once. Another account's or farm's item is answered
-- as an unknown one.
create function public.supply_update_stock(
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

revoke all on function public.supply_update_stock(text, text, uuid, numeric, text, text)
  from public, anon;
grant execute on function public.supply_update_stock(text, text, uuid, numeric, text, text)
  to authenticated, service_role;
