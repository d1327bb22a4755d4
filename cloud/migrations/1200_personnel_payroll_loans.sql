-- The farm's staff, their payroll payments and the loans made to them, with the repayments that
-- payroll deductions make. Older rows came from stores that named some columns differently; the
-- page reads those names as fallbacks, so they stay as plain columns here.
--
-- `personnel_id` has no reference on purpose: a removed employee's payments stay readable and
-- are shown as "Desconocido".

create table public.personnel (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  nombre text not null default '',
  documento text,
  cargo text,
  fecha_ingreso date,
  fecha_inicio date,
  activo boolean default true,
  salario_cop numeric,
  salario_usd_efectivo numeric,
  pago_bs_monto numeric,
  pago_cop_monto numeric,
  salary_cop numeric,
  pago_usd_monto numeric,
  salary_usd numeric,
  salario_bs numeric,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint personnel_amounts_check check (
    coalesce(salario_cop, 0) >= 0 and coalesce(salario_usd_efectivo, 0) >= 0
    and coalesce(pago_bs_monto, 0) >= 0
    and salario_cop <> 'NaN'::numeric is not false
    and salario_usd_efectivo <> 'NaN'::numeric is not false
    and pago_bs_monto <> 'NaN'::numeric is not false
  )
);

create index personnel_farm_name_idx on public.personnel (user_id, hacienda_id, nombre);

call public.declare_farm_table('public.personnel');

create table public.loans (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  personnel_id text not null,
  fecha date not null default current_date,
  monto_original numeric,
  monto_pendiente numeric,
  descripcion text,
  moneda text default 'COP',
  monto numeric,
  saldo_pendiente numeric,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  -- A balance is never negative: repayments stop at 0 and a corrected amount moves it no lower.
  constraint loans_amounts_check check (
    coalesce(monto_original, 0) >= 0 and coalesce(monto_pendiente, 0) >= 0
    and monto_original <> 'NaN'::numeric is not false
    and monto_pendiente <> 'NaN'::numeric is not false
  )
);

create index loans_farm_date_idx on public.loans (user_id, hacienda_id, fecha desc);
create index loans_personnel_idx on public.loans (personnel_id);

call public.declare_farm_table('public.loans');

create trigger loans_follow_amount before update on public.loans
  for each row execute function public.loans_follow_amount();

-- Repayments carry no owner of their own: they are the caller's through their loan.
create table public.loan_payments (
  id text primary key default gen_random_uuid()::text,
  loan_id text not null references public.loans (id) on delete cascade,
  fecha date,
  monto numeric not null default 0,
  payroll_id text,
  created_at timestamptz not null default now(),
  constraint loan_payments_monto_check check (monto >= 0 and monto <> 'NaN'::numeric)
);

create index loan_payments_loan_idx on public.loan_payments (loan_id);
create index loan_payments_payroll_idx on public.loan_payments (payroll_id) where payroll_id is not null;

alter table public.loan_payments enable row level security;

create policy loan_payments_select on public.loan_payments for select to authenticated
  using (exists (select 1 from public.loans l
                 where l.id = loan_id and l.user_id = (select auth.uid())));
create policy loan_payments_insert on public.loan_payments for insert to authenticated
  with check (exists (select 1 from public.loans l
                      where l.id = loan_id and l.user_id = (select auth.uid())));
create policy loan_payments_update on public.loan_payments for update to authenticated
  using (exists (select 1 from public.loans l
                 where l.id = loan_id and l.user_id = (select auth.uid())))
  with check (exists (select 1 from public.loans l
                      where l.id = loan_id and l.user_id = (select auth.uid())));
create policy loan_payments_delete on public.loan_payments for delete to authenticated
  using (exists (select 1 from public.loans l
                 where l.id = loan_id and l.user_id = (select auth.uid())));

revoke all on public.loan_payments from anon;
grant select, insert, update, delete on public.loan_payments to authenticated;
grant all on public.loan_payments to service_role;

create table public.payroll_payments (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  personnel_id text not null,
  periodo text not null default '',
  fecha_pago date not null default current_date,
  salario_base_cop numeric,
  salary_base_cop numeric,
  salario_usd_efectivo numeric,
  dias_no_trabajados numeric,
  descuento_dias numeric,
  abono_prestamo numeric,
  total_neto_cop numeric,
  total_neto_usd numeric,
  notas text,
  salario_bs numeric,
  monto_bs numeric,
  total_neto_bs numeric,
  neto_bs numeric,
  tasa_bcv numeric,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint payroll_payments_amounts_check check (
    coalesce(total_neto_cop, 0) >= 0 and coalesce(abono_prestamo, 0) >= 0
    and coalesce(descuento_dias, 0) >= 0
  )
);

create index payroll_payments_farm_date_idx
  on public.payroll_payments (user_id, hacienda_id, fecha_pago desc);
create index payroll_payments_personnel_idx on public.payroll_payments (personnel_id, periodo);

call public.declare_farm_table('public.payroll_payments');
