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

-- A corrected loan amount moves the balance by the same change, never below 0: the balance the
-- page sends was read before the correction and would otherwise leave the old debt standing.
create function public.loans_follow_amount() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if new.monto_original is distinct from old.monto_original
     and old.monto_original is not null and new.monto_original is not null then
    new.monto_pendiente := greatest(
      0, coalesce(old.monto_pendiente, old.saldo_pendiente, old.monto_original)
           + new.monto_original - old.monto_original);
  end if;
  return new;
end
$$;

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

-- One repayment of a loan and the lower balance, together. The balance is lowered by one
-- update of the row, so overlapping repayments never lose one another. A repayment id already
-- recorded changes nothing, so a retried call counts once. Another account's loan is answered
-- as an unknown one.
create function public.add_loan_payment(
  p_id text,
  p_loan_id text,
  p_fecha date,
  p_monto numeric,
  p_payroll_id text
) returns numeric
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
  v_balance numeric;
begin
  if p_monto is null or p_monto = 'NaN'::numeric or p_monto <= 0 then
    raise exception 'El monto del abono debe ser mayor que 0' using errcode = '22023';
  end if;
  if p_id is not null and exists (select 1 from public.loan_payments lp where lp.id = p_id) then
    select l.monto_pendiente into v_balance from public.loans l where l.id = p_loan_id;
    return v_balance;
  end if;

  begin
    update public.loans l
      set monto_pendiente = greatest(
        0, coalesce(l.monto_pendiente, l.saldo_pendiente, l.monto_original, 0) - p_monto)
      where l.id = p_loan_id and l.user_id = v_uid
      returning l.monto_pendiente into v_balance;
    if not found then
      raise exception 'Préstamo no encontrado' using errcode = 'P0002';
    end if;

    insert into public.loan_payments (id, loan_id, fecha, monto, payroll_id)
    values (coalesce(nullif(p_id, ''), gen_random_uuid()::text), p_loan_id,
            coalesce(p_fecha, current_date), p_monto, nullif(p_payroll_id, ''));
  exception when unique_violation then
    -- The same repayment was recorded meanwhile by an overlapping retry: it counts once, and
    -- this call's change is undone with its block.
    select l.monto_pendiente into v_balance from public.loans l where l.id = p_loan_id;
  end;
  return v_balance;
end
$$;

revoke all on function public.add_loan_payment(text, text, date, numeric, text) from public, anon;
grant execute on function public.add_loan_payment(text, text, date, numeric, text)
  to authenticated, service_role;

-- Stores one employee's payment for a period and its loan deduction, together.
--
-- The pay is reckoned here from the stored employee, so the entry never disagrees with it: the
-- daily wage is the fortnight salary / 15, the discount that times the days (halves upward), the
-- net in pesos salary - discount - deduction but never below 0; cash dollars carry neither.
--
-- An employee and period that already have an entry keep that one entry (a retry after a lost
-- answer, or an edit): its earlier repayments are first given back to their loans and removed,
-- so a deduction is never taken twice. The deduction is then split over the employee's open
-- loans, newest first, each repayment lowering its loan's balance; what exceeds the debt is
-- applied to none.
create function public.process_payroll_payment(
  p_personnel_id text,
  p_periodo text,
  p_fecha_pago date,
  p_dias_no_trabajados numeric,
  p_abono_prestamo numeric,
  p_notas text
) returns public.payroll_payments
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
  v_employee public.personnel;
  v_entry public.payroll_payments;
  v_base numeric;
  v_usd numeric;
  v_dias numeric := coalesce(p_dias_no_trabajados, 0);
  v_abono numeric := coalesce(p_abono_prestamo, 0);
  v_descuento numeric;
  v_remaining numeric;
  v_part numeric;
  v_loan record;
begin
  if p_periodo is null or btrim(p_periodo) = '' then
    raise exception 'El periodo de nómina es obligatorio' using errcode = '22023';
  end if;
  if v_dias = 'NaN'::numeric or v_dias < 0 or v_dias > 15 then
    raise exception 'Los días no trabajados deben estar entre 0 y 15' using errcode = '22023';
  end if;
  if v_abono = 'NaN'::numeric or v_abono < 0 then
    raise exception 'El abono a préstamo no puede ser negativo' using errcode = '22023';
  end if;

  select * into v_employee from public.personnel p
    where p.id = p_personnel_id and p.user_id = v_uid;
  if not found then
    raise exception 'Empleado no encontrado' using errcode = 'P0002';
  end if;

  -- One payment of an employee and period at a time: a second call waits and then finds the
  -- first one's entry.
  perform pg_catalog.pg_advisory_xact_lock(
    pg_catalog.hashtextextended(v_uid::text || '/' || p_personnel_id || '/' || p_periodo, 0));

  select * into v_entry from public.payroll_payments pp
    where pp.user_id = v_uid and pp.personnel_id = p_personnel_id and pp.periodo = p_periodo
      and pp.hacienda_id is not distinct from v_employee.hacienda_id
    order by pp.created_at, pp.id
    limit 1
    for update;

  if found then
    update public.loans l
      set monto_pendiente = coalesce(l.monto_pendiente, 0) + back.total
      from (select lp.loan_id, sum(lp.monto) as total
            from public.loan_payments lp
            where lp.payroll_id = v_entry.id
            group by lp.loan_id) back
      where l.id = back.loan_id and l.user_id = v_uid;
    delete from public.loan_payments lp
      where lp.payroll_id = v_entry.id
        and exists (select 1 from public.loans l where l.id = lp.loan_id and l.user_id = v_uid);
  end if;

  v_base := coalesce(v_employee.salario_cop, v_employee.pago_cop_monto, v_employee.salary_cop, 0);
  v_usd := coalesce(v_employee.salario_usd_efectivo, v_employee.pago_usd_monto,
                    v_employee.salary_usd, 0);
  v_descuento := round(v_base / 15 * v_dias);

  if v_entry.id is null then
    insert into public.payroll_payments (
      user_id, hacienda_id, personnel_id, periodo, fecha_pago, salario_base_cop,
      salario_usd_efectivo, dias_no_trabajados, descuento_dias, abono_prestamo, total_neto_cop,
      total_neto_usd, notas)
    values (
      v_uid, v_employee.hacienda_id, p_personnel_id, p_periodo,
      coalesce(p_fecha_pago, current_date), v_base, v_usd, v_dias, v_descuento, v_abono,
      greatest(0, v_base - v_descuento - v_abono), v_usd, coalesce(p_notas, ''))
    returning * into v_entry;
  else
    update public.payroll_payments pp set
      fecha_pago = coalesce(p_fecha_pago, current_date),
      salario_base_cop = v_base,
      salario_usd_efectivo = v_usd,
      dias_no_trabajados = v_dias,
      descuento_dias = v_descuento,
      abono_prestamo = v_abono,
      total_neto_cop = greatest(0, v_base - v_descuento - v_abono),
      total_neto_usd = v_usd,
      notas = coalesce(p_notas, '')
    where pp.id = v_entry.id
    returning * into v_entry;
  end if;

  v_remaining := v_abono;
  for v_loan in
    select l.id, coalesce(l.monto_pendiente, l.saldo_pendiente, l.monto_original, 0) as balance
    from public.loans l
    where l.user_id = v_uid and l.personnel_id = p_personnel_id
      and l.hacienda_id is not distinct from v_employee.hacienda_id
      and coalesce(l.monto_pendiente, l.saldo_pendiente, l.monto_original, 0) > 0
    order by l.fecha desc, l.created_at desc, l.id
    for update
  loop
    exit when v_remaining <= 0;
    v_part := least(v_remaining, v_loan.balance);
    insert into public.loan_payments (loan_id, fecha, monto, payroll_id)
    values (v_loan.id, v_entry.fecha_pago, v_part, v_entry.id);
    update public.loans l set monto_pendiente = greatest(0, v_loan.balance - v_part)
      where l.id = v_loan.id;
    v_remaining := v_remaining - v_part;
  end loop;

  return v_entry;
end
$$;

revoke all on function public.process_payroll_payment(text, text, date, numeric, numeric, text)
  from public, anon;
grant execute on function public.process_payroll_payment(text, text, date, numeric, numeric, text)
  to authenticated, service_role;

-- Removes an employee with its repayments, loans and payroll rows, all or none.
create function public.delete_employee(p_personnel_id text) returns void
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
begin
  perform 1 from public.personnel p
    where p.id = p_personnel_id and p.user_id = v_uid
    for update;
  if not found then
    raise exception 'Empleado no encontrado' using errcode = 'P0002';
  end if;

  delete from public.loan_payments lp
    using public.loans l
    where lp.loan_id = l.id and l.user_id = v_uid and l.personnel_id = p_personnel_id;
  delete from public.loans l where l.user_id = v_uid and l.personnel_id = p_personnel_id;
  delete from public.payroll_payments pp
    where pp.user_id = v_uid and pp.personnel_id = p_personnel_id;
  delete from public.personnel p where p.id = p_personnel_id and p.user_id = v_uid;
end
$$;

revoke all on function public.delete_employee(text) from public, anon;
grant execute on function public.delete_employee(text) to authenticated, service_role;
