-- One repayment of a loan and the lower balance, together. A repayment above what is left of
-- the loan is refused, and nothing is stored. The loan's row is locked while the repayment is
-- judged and written, so overlapping repayments never lose one another; the repayment's own
-- trigger lowers the balance. A repayment id already recorded changes nothing, so a retried call
-- counts once. Another account's loan is answered as an unknown one.
-- A repayment without a date takes its loan's farm's today.
create or replace function public.add_loan_payment(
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
  v_loan record;
  v_amount numeric;
  v_left numeric;
  v_balance numeric;
begin
  if p_monto is null or p_monto = 'NaN'::numeric or p_monto = 'Infinity'::numeric
     or p_monto <= 0 then
    raise exception 'El monto del abono debe ser mayor que 0' using errcode = '22023';
  end if;
  if p_id is not null and exists (select 1 from public.loan_payments lp where lp.id = p_id) then
    select l.monto_pendiente into v_balance from public.loans l where l.id = p_loan_id;
    return v_balance;
  end if;

  select l.monto_original, l.monto, l.monto_pendiente, l.saldo_pendiente, l.hacienda_id into v_loan
  from public.loans l
  where l.id = p_loan_id and l.user_id = v_uid
  for update;
  if not found then
    raise exception 'Préstamo no encontrado' using errcode = 'P0002';
  end if;
  v_amount := coalesce(v_loan.monto_original, v_loan.monto, 0);
  select greatest(0, least(coalesce(v_loan.monto_pendiente, v_loan.saldo_pendiente, v_amount),
                           v_amount - coalesce(sum(lp.monto), 0)))
    into v_left
  from public.loan_payments lp where lp.loan_id = p_loan_id;
  if p_monto > v_left then
    raise exception 'El abono (%) supera el saldo pendiente del préstamo (%).',
      trim_scale(p_monto), trim_scale(v_left) using errcode = '22023';
  end if;

  begin
    insert into public.loan_payments (id, loan_id, fecha, monto, payroll_id)
    values (coalesce(nullif(p_id, ''), gen_random_uuid()::text), p_loan_id,
            coalesce(p_fecha, public.farm_today(v_loan.hacienda_id)), p_monto,
            nullif(p_payroll_id, ''));
  exception when unique_violation then
    -- The same repayment was recorded meanwhile by an overlapping retry: it counts once, and
    -- this call's change is undone with its block.
    null;
  end;
  select l.monto_pendiente into v_balance from public.loans l where l.id = p_loan_id;
  return v_balance;
end
$$;

revoke all on function public.add_loan_payment(text, text, date, numeric, text) from public, anon;
grant execute on function public.add_loan_payment(text, text, date, numeric, text) to authenticated, service_role;
