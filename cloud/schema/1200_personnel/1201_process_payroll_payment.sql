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
-- Otherwise as in 1200_personnel_payroll_loans.sql.
-- A payment without a date takes the employee's farm's today.
-- The repayments' own trigger moves the balances, for the repayments given back and
-- for the new ones.
create or replace function public.process_payroll_payment(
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
  v_debt numeric;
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
    -- Each removed repayment gives its amount back to its loan (loan_payments_move_balance).
    delete from public.loan_payments lp
      where lp.payroll_id = v_entry.id
        and exists (select 1 from public.loans l where l.id = lp.loan_id and l.user_id = v_uid);
  end if;

  v_base := coalesce(v_employee.salario_cop, v_employee.pago_cop_monto, v_employee.salary_cop, 0);
  v_usd := coalesce(v_employee.salario_usd_efectivo, v_employee.pago_usd_monto,
                    v_employee.salary_usd, 0);
  v_descuento := round(v_base / 15 * v_dias);

  -- The deduction repays loans and nothing else: never more than the employee owes (with what
  -- this entry repaid before given back above), nor more than the salary left after the days'
  -- discount, so the pay is reduced by exactly what reaches the loans.
  select coalesce(sum(coalesce(l.monto_pendiente, l.saldo_pendiente, l.monto_original, 0)), 0)
    into v_debt
  from public.loans l
  where l.user_id = v_uid and l.personnel_id = p_personnel_id
    and l.hacienda_id is not distinct from v_employee.hacienda_id
    and coalesce(l.monto_pendiente, l.saldo_pendiente, l.monto_original, 0) > 0;
  if v_abono > v_debt then
    raise exception 'El abono a préstamo (%) supera la deuda pendiente del empleado (%).',
      trim_scale(v_abono), trim_scale(v_debt) using errcode = '22023';
  end if;
  if v_abono > greatest(0, v_base - v_descuento) then
    raise exception 'El abono a préstamo (%) supera el salario que queda tras el descuento por días (%).',
      trim_scale(v_abono), trim_scale(greatest(0, v_base - v_descuento)) using errcode = '22023';
  end if;

  if v_entry.id is null then
    insert into public.payroll_payments (
      user_id, hacienda_id, personnel_id, periodo, fecha_pago, salario_base_cop,
      salario_usd_efectivo, dias_no_trabajados, descuento_dias, abono_prestamo, total_neto_cop,
      total_neto_usd, notas)
    values (
      v_uid, v_employee.hacienda_id, p_personnel_id, p_periodo,
      coalesce(p_fecha_pago, public.farm_today(v_employee.hacienda_id)), v_base, v_usd, v_dias,
      v_descuento, v_abono,
      greatest(0, v_base - v_descuento - v_abono), v_usd, coalesce(p_notas, ''))
    returning * into v_entry;
  else
    update public.payroll_payments pp set
      fecha_pago = coalesce(p_fecha_pago, public.farm_today(v_employee.hacienda_id)),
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
    -- The repayment lowers its loan's balance (loan_payments_move_balance).
    insert into public.loan_payments (loan_id, fecha, monto, payroll_id)
    values (v_loan.id, v_entry.fecha_pago, v_part, v_entry.id);
    v_remaining := v_remaining - v_part;
  end loop;

  return v_entry;
end
$$;

revoke all on function public.process_payroll_payment(text, text, date, numeric, numeric, text) from public, anon;
grant execute on function public.process_payroll_payment(text, text, date, numeric, numeric, text) to authenticated, service_role;
