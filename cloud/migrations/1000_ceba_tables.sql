-- Fattening: lots, the animals in them, their weighings, health events and lot moves, the sales
-- of animals leaving the farm, and the farm's category list. Animals name their lot by its name
-- (current_lote, from_lote, to_lote), so those columns are plain text.

create table public.ceba_lotes (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  name text not null,
  owner text,
  description text,
  is_active boolean not null default true,
  target_weight_kg numeric,
  deleted_at timestamptz,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint ceba_lotes_name_check check (btrim(name) <> ''),
  constraint ceba_lotes_target_check check (
    target_weight_kg is null or (target_weight_kg > 0 and target_weight_kg <> 'NaN'::numeric))
);

create index ceba_lotes_farm_idx on public.ceba_lotes (user_id, hacienda_id, name);

call public.declare_farm_table('public.ceba_lotes');

-- animal_uuid is the herd animal this fattening animal is (set when it comes from a birth); its
-- reference lets a merge of two herd animals carry it along.
create table public.ceba_animals (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  tag_number text not null default '',
  chip_code text,
  practical_code text,
  animal_type text not null default 'vacuno',
  sex text not null default 'macho',
  category text not null default 'novillo',
  origin text not null default 'comprado',
  birth_id uuid references public.births (id) on delete set null,
  purchase_info jsonb not null default '{}'::jsonb,
  entry_date date not null default current_date,
  entry_weight numeric not null default 0,
  entry_age_months integer,
  current_lote text,
  status text not null default 'activo',
  exit_date date,
  exit_weight numeric,
  exit_reason text,
  notes text,
  animal_uuid uuid references public.animals (id) on delete set null,
  deleted_at timestamptz,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint ceba_animals_type_check check (animal_type in ('vacuno', 'bufalo')),
  constraint ceba_animals_sex_check check (sex in ('macho', 'hembra')),
  constraint ceba_animals_origin_check check (origin in ('comprado', 'nacido_finca', 'medianeria')),
  constraint ceba_animals_status_check check (status in ('activo', 'vendido', 'muerto')),
  constraint ceba_animals_purchase_info_check check (jsonb_typeof(purchase_info) = 'object'),
  constraint ceba_animals_weights_check check (
    entry_weight >= 0 and entry_weight <> 'NaN'::numeric
    and (exit_weight is null or (exit_weight >= 0 and exit_weight <> 'NaN'::numeric))),
  constraint ceba_animals_age_check check (entry_age_months is null or entry_age_months >= 0)
);

create index ceba_animals_farm_entry_idx
  on public.ceba_animals (user_id, hacienda_id, entry_date desc);
create index ceba_animals_animal_uuid_idx on public.ceba_animals (animal_uuid)
  where animal_uuid is not null;
create index ceba_animals_birth_idx on public.ceba_animals (birth_id) where birth_id is not null;

call public.declare_farm_table('public.ceba_animals');

-- A birth or herd animal named by the row must be the caller's, of the same farm.
create policy ceba_animals_links_insert on public.ceba_animals as restrictive
  for insert to authenticated
  with check (
    (birth_id is null or exists (select 1 from public.births b
                                 where b.id = ceba_animals.birth_id
                                   and b.user_id = (select auth.uid())
                                   and b.hacienda_id = ceba_animals.hacienda_id))
    and (animal_uuid is null or exists (select 1 from public.animals a
                                        where a.id = ceba_animals.animal_uuid
                                          and a.user_id = (select auth.uid())
                                          and a.hacienda_id = ceba_animals.hacienda_id)));
create policy ceba_animals_links_update on public.ceba_animals as restrictive
  for update to authenticated
  with check (
    (birth_id is null or exists (select 1 from public.births b
                                 where b.id = ceba_animals.birth_id
                                   and b.user_id = (select auth.uid())
                                   and b.hacienda_id = ceba_animals.hacienda_id))
    and (animal_uuid is null or exists (select 1 from public.animals a
                                        where a.id = ceba_animals.animal_uuid
                                          and a.user_id = (select auth.uid())
                                          and a.hacienda_id = ceba_animals.hacienda_id)));

-- Deleting an animal takes its weighings, health events, lot moves and sale lines with it.
create table public.ceba_weighings (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  animal_id uuid not null references public.ceba_animals (id) on delete cascade,
  date date not null,
  weight numeric not null,
  body_condition integer,
  notes text,
  created_at timestamptz not null default now(),
  constraint ceba_weighings_weight_check check (weight >= 0 and weight <> 'NaN'::numeric),
  constraint ceba_weighings_condition_check check (body_condition between 1 and 5)
);

create index ceba_weighings_animal_date_idx on public.ceba_weighings (animal_id, date desc);
create index ceba_weighings_farm_date_idx on public.ceba_weighings (user_id, hacienda_id, date desc);

create table public.ceba_health_events (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  animal_id uuid not null references public.ceba_animals (id) on delete cascade,
  type text not null default 'vacuna',
  date date not null,
  product text not null,
  dose text,
  withdrawal_days integer,
  next_due_date date,
  notes text,
  created_at timestamptz not null default now(),
  constraint ceba_health_events_type_check
    check (type in ('vacuna', 'tratamiento', 'desparasitacion')),
  constraint ceba_health_events_product_check check (btrim(product) <> ''),
  constraint ceba_health_events_withdrawal_check check (withdrawal_days is null or withdrawal_days >= 0)
);

create index ceba_health_events_animal_date_idx on public.ceba_health_events (animal_id, date desc);

create table public.ceba_lot_transfers (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  animal_id uuid not null references public.ceba_animals (id) on delete cascade,
  from_lote text,
  to_lote text,
  date date not null,
  reason text,
  created_at timestamptz not null default now()
);

create index ceba_lot_transfers_animal_date_idx on public.ceba_lot_transfers (animal_id, date desc);

create table public.ceba_sales (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  date date not null,
  buyer_name text not null,
  total_animals integer not null default 0,
  total_weight numeric not null default 0,
  price_per_kg numeric not null default 0,
  total_price numeric not null default 0,
  currency text not null default 'COP',
  notes text,
  created_at timestamptz not null default now(),
  constraint ceba_sales_currency_check check (currency in ('COP', 'USD', 'BS')),
  constraint ceba_sales_numbers_check check (
    total_weight >= 0 and price_per_kg >= 0 and total_price >= 0 and total_animals >= 0
    and total_weight <> 'NaN'::numeric and price_per_kg <> 'NaN'::numeric
    and total_price <> 'NaN'::numeric)
);

create index ceba_sales_farm_date_idx on public.ceba_sales (user_id, hacienda_id, date desc);

create table public.ceba_sale_animals (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  sale_id uuid not null references public.ceba_sales (id) on delete cascade,
  animal_id uuid not null references public.ceba_animals (id) on delete cascade,
  exit_weight numeric not null default 0,
  created_at timestamptz not null default now(),
  constraint ceba_sale_animals_weight_check check (exit_weight >= 0 and exit_weight <> 'NaN'::numeric)
);

create index ceba_sale_animals_sale_idx on public.ceba_sale_animals (sale_id);
create index ceba_sale_animals_animal_idx on public.ceba_sale_animals (animal_id);

-- The rows that hang off an animal must name an animal of the caller in the row's own farm, and
-- a sale line a sale of the caller in that farm as well.
do $$
declare
  t text;
  v_animal constant text :=
    'exists (select 1 from public.ceba_animals a where a.id = %1$I.animal_id '
    'and a.user_id = (select auth.uid()) and a.hacienda_id = %1$I.hacienda_id)';
  v_sale constant text :=
    ' and exists (select 1 from public.ceba_sales s where s.id = %1$I.sale_id '
    'and s.user_id = (select auth.uid()) and s.hacienda_id = %1$I.hacienda_id)';
  v_check text;
begin
  foreach t in array array['ceba_weighings', 'ceba_health_events', 'ceba_lot_transfers',
                           'ceba_sale_animals'] loop
    call public.declare_farm_table(('public.' || t)::regclass);
    v_check := format(v_animal, t) || case when t = 'ceba_sale_animals' then format(v_sale, t) else '' end;
    execute format('create policy %I on public.%I as restrictive for insert to authenticated '
                   'with check (%s)', t || '_links_insert', t, v_check);
    execute format('create policy %I on public.%I as restrictive for update to authenticated '
                   'with check (%s)', t || '_links_update', t, v_check);
  end loop;
end
$$;

call public.declare_farm_table('public.ceba_sales');

-- The farm's fattening categories, shared by everyone who works the farm: rows carry no user and
-- go by the farm alone. The unique key makes a second seeding of the same farm fail as a
-- duplicate (23505), which the page ignores.
create table public.ceba_categories (
  id uuid primary key default gen_random_uuid(),
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  animal_type text not null,
  slug text not null,
  label text not null,
  position integer not null default 0,
  created_at timestamptz not null default clock_timestamp(),
  constraint ceba_categories_type_check check (animal_type in ('vacuno', 'bufalo')),
  constraint ceba_categories_slug_check check (slug <> ''),
  constraint ceba_categories_label_check check (btrim(label) <> ''),
  constraint ceba_categories_unique unique (hacienda_id, animal_type, slug)
);

alter table public.ceba_categories enable row level security;

create policy ceba_categories_select on public.ceba_categories for select to authenticated
  using (hacienda_id in (select public.owned_hacienda_ids()));
create policy ceba_categories_insert on public.ceba_categories for insert to authenticated
  with check (hacienda_id in (select public.owned_hacienda_ids()));
create policy ceba_categories_update on public.ceba_categories for update to authenticated
  using (hacienda_id in (select public.owned_hacienda_ids()))
  with check (hacienda_id in (select public.owned_hacienda_ids()));
create policy ceba_categories_delete on public.ceba_categories for delete to authenticated
  using (hacienda_id in (select public.owned_hacienda_ids()));

revoke all on public.ceba_categories from anon;
grant select, insert, update, delete on public.ceba_categories to authenticated;
grant all on public.ceba_categories to service_role;
