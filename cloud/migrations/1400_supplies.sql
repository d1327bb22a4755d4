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
