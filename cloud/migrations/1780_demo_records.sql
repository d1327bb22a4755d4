-- The record of the rows the example data wrote, kept with the farm rather than in one browser's
-- storage: any browser of the account sees the example, offers its removal and removes the same
-- rows. One record per owner and farm; each list holds the ids of one table's rows.
create table public.demo_records (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  ids jsonb not null default '{}'::jsonb,
  -- The server's clock when the example's last insertion ended: later changes are the user's.
  written_at timestamptz,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint demo_records_ids_check check (jsonb_typeof(ids) = 'object'),
  constraint demo_records_farm_key unique (user_id, hacienda_id)
);

call public.declare_farm_table('public.demo_records');
