-- The farm's expenses, one row each, valued in dollars at the parallel rate when they were saved.
-- Rows kept by older versions carry only amount_cop and amount_usd: currency and amount_original
-- are empty there, and the page reads them as pesos.

create table public.expenses (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  date date not null default current_date,
  category text not null default 'otros',
  description text not null default '',
  currency text,
  amount_original numeric,
  amount_cop numeric not null default 0,
  amount_usd numeric,
  amount_usd_p2p numeric,
  tasa_p2p_at_save numeric,
  tasa_bcv_at_save numeric,
  tasa_cop_at_save numeric,
  tasa_euro_at_save numeric,
  triage_level text,
  payment_method text default 'efectivo',
  receipt_ref text,
  notes text,
  payment_status text default 'pagado',
  expense_type text default 'variable',
  recurrence text default 'unico',
  due_date date,
  amount_paid numeric default 0,
  amount_paid_usd_p2p numeric,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint expenses_amounts_check check (
    amount_cop >= 0 and amount_cop <> 'NaN'::numeric
    and (amount_original is null or (amount_original >= 0 and amount_original <> 'NaN'::numeric))
    and (amount_paid is null or (amount_paid >= 0 and amount_paid <> 'NaN'::numeric))
  )
);

create index expenses_farm_date_idx on public.expenses (user_id, hacienda_id, date desc);
create index expenses_pending_due_idx on public.expenses (user_id, hacienda_id, due_date)
  where payment_status = 'pendiente';

call public.declare_farm_table('public.expenses');
