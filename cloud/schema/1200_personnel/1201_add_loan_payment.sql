-- One repayment of a loan and the lower balance, together. The balance is lowered by one
-- update of the row, so overlapping repayments never lose one another. A repayment id already
-- recorded changes nothing, so a retried call counts once. Another account's loan is answered
-- as an unknown one.
-- Changed: a repayment without a date takes its loan's farm's today.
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
  v_balance numeric;
  v_farm uuid;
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
      returning l.monto_pendiente, l.hacienda_id into v_balance, v_farm;
    if not found then
      raise exception 'Préstamo no encontrado' using errcode = 'P0002';
    end if;

    insert into public.loan_payments (id, loan_id, fecha, monto, payroll_id)
    values (coalesce(nullif(p_id, ''), gen_random_uuid()::text), p_loan_id,
            coalesce(p_fecha, public.farm_today(v_farm)), p_monto, nullif(p_payroll_id, ''));
  exception when unique_violation then
    -- The same repayment was recorded meanwhile by an overlapping retry: it counts once, and
    -- this call's change is undone with its block.
    select l.monto_pendiente into v_balance from public.loans l where l.id = p_loan_id;
  end;
  return v_balance;
end
$$;

revoke all on function public.add_loan_payment(text, text, date, numeric, text) from public, anon;
grant execute on function public.add_loan_payment(text, text, date, numeric, text) to authenticated, service_role;
