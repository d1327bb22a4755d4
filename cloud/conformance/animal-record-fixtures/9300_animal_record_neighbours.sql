-- Test-only stand-ins for the neighbour tables the animal record and the report joins read,
-- with the columns they read, until the fattening module installs its own.
create table public.ceba_animals (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  animal_uuid uuid references public.animals (id) on delete set null,
  code text,
  entry_date date,
  entry_weight numeric,
  category text,
  current_lote text,
  origin text,
  status text not null default 'activo',
  purchase_info jsonb,
  deleted_at timestamptz
);
create table public.ceba_weighings (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  animal_id uuid not null references public.ceba_animals (id) on delete cascade,
  date date not null,
  weight numeric not null,
  body_condition integer,
  notes text
);
create table public.ceba_lot_transfers (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  animal_id uuid not null references public.ceba_animals (id) on delete cascade,
  from_lote text,
  to_lote text,
  date date not null,
  reason text
);

do $$ declare t text; begin
  foreach t in array array['ceba_animals', 'ceba_weighings', 'ceba_lot_transfers'] loop
    call public.apply_farm_row_rule(('public.' || t)::regclass);
    execute format('grant select, insert, update, delete on public.%I to authenticated', t);
  end loop;
end $$;
