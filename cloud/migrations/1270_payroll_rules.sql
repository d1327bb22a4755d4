-- Staff, loans and payroll payments hold what their forms let through, and a payroll deduction
-- never takes more from the pay than reaches the loans.
--
-- A payment's loan deduction was taken from the net pay in full while only the open debt reached
-- the loans (900,000 deducted against a debt of 500,000 lost 400,000 of the worker's pay from the
-- record). The payment dialog offers at most the open debt and the salary left after the days'
-- discount; process_payroll_payment now refuses more than either, and payroll_payments refuses a
-- deduction beyond the salary left after the discount whoever writes it.
--
-- The writing triggers say each rule in Spanish before any constraint's own text could reach a
-- screen; on an edit only the values that change are judged, so an older row that breaks a rule
-- can still be edited otherwise.
--
-- The employee form's "Nombre y cargo son obligatorios" stays the form's own: older stores and
-- backups carry employees without a job title, and a restore must take them.
--
-- Rows a farm may already hold that break these rules, left as they are (see
-- 0070_checks_where_rows_allow.sql): loans of 0 (older stores), and payroll payments with more
-- than 15 days not worked or a deduction beyond the salary left after the days' discount
-- (written before the dialog bounded them); when there are any, loans_amount_check or
-- payroll_payments_bounds_check is not added and the notice says how many rows break it.
-- Deductions stored beyond the debt stay as they were: what their repayments gave the loans is
-- not changed.

-- Otherwise as in 1200_personnel_payroll_loans.sql.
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

create function public.personnel_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if ((tg_op = 'INSERT' or new.salario_cop is distinct from old.salario_cop)
      and (new.salario_cop < 0 or new.salario_cop = 'NaN'::numeric))
     or ((tg_op = 'INSERT' or new.salario_usd_efectivo is distinct from old.salario_usd_efectivo)
         and (new.salario_usd_efectivo < 0 or new.salario_usd_efectivo = 'NaN'::numeric))
     or ((tg_op = 'INSERT' or new.pago_bs_monto is distinct from old.pago_bs_monto)
         and (new.pago_bs_monto < 0 or new.pago_bs_monto = 'NaN'::numeric)) then
    raise exception 'El salario no puede ser negativo' using errcode = '23514';
  end if;
  return new;
end
$$;

create trigger personnel_check_values
  before insert or update on public.personnel
  for each row execute function public.personnel_check_values();

-- The loan form's rule. A balance that a corrected amount would take below 0 is kept at 0 by
-- loans_follow_amount, which runs first (triggers of one event run in name order).
create function public.loans_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  -- Older rows keep the amount lent under `monto`.
  if (tg_op = 'INSERT' or new.monto_original is distinct from old.monto_original
      or new.monto is distinct from old.monto)
     and (coalesce(new.monto_original, new.monto) is null
          or coalesce(new.monto_original, new.monto) <= 0
          or coalesce(new.monto_original, new.monto) = 'NaN'::numeric) then
    raise exception 'Ingrese un monto válido' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.monto_pendiente is distinct from old.monto_pendiente)
     and (new.monto_pendiente < 0 or new.monto_pendiente = 'NaN'::numeric) then
    raise exception 'El saldo pendiente del préstamo no puede ser negativo' using errcode = '23514';
  end if;
  return new;
end
$$;

create trigger loans_refuse_values
  before insert or update on public.loans
  for each row execute function public.loans_check_values();

create function public.payroll_payments_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if (tg_op = 'INSERT' or new.dias_no_trabajados is distinct from old.dias_no_trabajados)
     and (new.dias_no_trabajados < 0 or new.dias_no_trabajados > 15
          or new.dias_no_trabajados = 'NaN'::numeric) then
    raise exception 'Los días no trabajados deben estar entre 0 y 15' using errcode = '23514';
  end if;
  if ((tg_op = 'INSERT' or new.abono_prestamo is distinct from old.abono_prestamo)
      and (new.abono_prestamo < 0 or new.abono_prestamo = 'NaN'::numeric))
     or ((tg_op = 'INSERT' or new.descuento_dias is distinct from old.descuento_dias)
         and (new.descuento_dias < 0 or new.descuento_dias = 'NaN'::numeric))
     or ((tg_op = 'INSERT' or new.total_neto_cop is distinct from old.total_neto_cop)
         and (new.total_neto_cop < 0 or new.total_neto_cop = 'NaN'::numeric)) then
    raise exception 'Los montos del pago no pueden ser negativos' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.abono_prestamo is distinct from old.abono_prestamo
      or new.salario_base_cop is distinct from old.salario_base_cop
      or new.descuento_dias is distinct from old.descuento_dias)
     and coalesce(new.abono_prestamo, 0)
         > greatest(0, coalesce(new.salario_base_cop, new.salary_base_cop, 0)
                       - coalesce(new.descuento_dias, 0)) then
    raise exception 'El abono a préstamo no puede superar el salario que queda tras el descuento por días'
      using errcode = '23514';
  end if;
  return new;
end
$$;

create trigger payroll_payments_check_values
  before insert or update on public.payroll_payments
  for each row execute function public.payroll_payments_check_values();

revoke all on function public.personnel_check_values(), public.loans_check_values(),
  public.payroll_payments_check_values() from public, anon, authenticated;

call public.add_check_where_rows_allow('public.loans', 'loans_amount_check',
  'coalesce(monto_original, monto, 1) > 0');
call public.add_check_where_rows_allow('public.payroll_payments', 'payroll_payments_bounds_check',
  'coalesce(dias_no_trabajados, 0) between 0 and 15 and coalesce(abono_prestamo, 0) <= '
  'greatest(0, coalesce(salario_base_cop, salary_base_cop, 0) - coalesce(descuento_dias, 0))');
