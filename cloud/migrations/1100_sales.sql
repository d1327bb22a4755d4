-- Milk sales, the milk buyers and each buyer's price rules (tranches).

create table public.sales (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  fecha_inicio date,
  fecha_cierre date,
  litros integer not null default 0,
  tipo text not null default 'Vaca',
  precio_cop numeric not null default 0,
  precio_usd numeric not null default 0,
  tasa_bcv numeric,
  tasa_p2p numeric,
  tasa_cop numeric,
  created_by_profile_id uuid,
  deleted_at timestamptz,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  -- NaN and infinities would poison every total the screens add up.
  constraint sales_numbers_check check (
    precio_cop not in ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric)
    and precio_usd not in ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric)
    and (tasa_bcv is null or tasa_bcv not in ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric))
    and (tasa_p2p is null or tasa_p2p not in ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric))
    and (tasa_cop is null or tasa_cop not in ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric))
  )
);

-- The screens load the newest closing dates first.
create index sales_farm_cierre_idx on public.sales (user_id, hacienda_id, fecha_cierre desc);

call public.declare_farm_table('public.sales');

create table public.buyers (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  name text not null,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint buyers_name_check check (btrim(name) <> '')
);

-- A farm has one buyer of each name; buyers of no farm likewise among themselves.
create unique index buyers_farm_name_key
  on public.buyers (user_id, coalesce(hacienda_id, '00000000-0000-0000-0000-000000000000'::uuid), name);

call public.declare_farm_table('public.buyers');

-- Tranches are read through their buyer; the identity key keeps them in the order they were saved.
create table public.buyer_pricing (
  id bigint generated always as identity primary key,
  buyer_id text not null references public.buyers (id) on delete cascade,
  milk_type text not null,
  tipo text not null,
  precio numeric not null default 0,
  porcentaje numeric not null default 0,
  constraint buyer_pricing_numbers_check check (
    precio not in ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric)
    and porcentaje not in ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric)
  )
);

create index buyer_pricing_buyer_idx on public.buyer_pricing (buyer_id, id);

alter table public.buyer_pricing enable row level security;

-- A tranche belongs to whoever owns its buyer; the buyer's own rule says who that is.
create policy buyer_pricing_select on public.buyer_pricing for select to authenticated
  using (exists (select 1 from public.buyers b where b.id = buyer_id));
create policy buyer_pricing_insert on public.buyer_pricing for insert to authenticated
  with check (exists (select 1 from public.buyers b where b.id = buyer_id));
create policy buyer_pricing_update on public.buyer_pricing for update to authenticated
  using (exists (select 1 from public.buyers b where b.id = buyer_id))
  with check (exists (select 1 from public.buyers b where b.id = buyer_id));
create policy buyer_pricing_delete on public.buyer_pricing for delete to authenticated
  using (exists (select 1 from public.buyers b where b.id = buyer_id));

revoke all on public.buyer_pricing from anon;
grant select, insert, update, delete on public.buyer_pricing to authenticated;
grant all on public.buyer_pricing to service_role;
