-- A loan's balance is what is left of it after its repayments, whoever writes the loan.
--
-- A new loan owes all of it, less any repayment already recorded under its id: a restore writes
-- the loan with the balance after its repayments and then the repayments themselves, which lower
-- it again, so the balance the writer sends is not the loan's to keep.
--
-- An edit that corrects the amount moves the balance by the same change; it is refused when the
-- repayments already add up to more than the new amount. An edit that writes another balance is
-- refused, except the one its repayments leave (so an older loan whose balance strayed can be
-- set right). Sending the balance as it was read is no change, so an older loan can still be
-- edited otherwise.
--
-- The repayments' own trigger moves the balance (a loans update from inside a trigger): that
-- write is the rule itself and is taken as it comes.
create or replace function public.loans_keep_balance() returns trigger
language plpgsql set search_path = ''
as $$
declare
  v_amount numeric := coalesce(new.monto_original, new.monto);
  v_old_amount numeric;
  v_paid numeric;
  v_shown numeric;
  v_expected numeric;
begin
  if tg_op = 'INSERT' then
    select coalesce(sum(lp.monto), 0) into v_paid
    from public.loan_payments lp where lp.loan_id = new.id;
    new.monto_pendiente := v_amount - v_paid;
    return new;
  end if;

  if pg_catalog.pg_trigger_depth() > 1 then
    return new;
  end if;

  v_old_amount := coalesce(old.monto_original, old.monto);
  v_shown := coalesce(old.monto_pendiente, old.saldo_pendiente, v_old_amount);
  select coalesce(sum(lp.monto), 0) into v_paid
  from public.loan_payments lp where lp.loan_id = old.id;

  if v_amount is distinct from v_old_amount and v_amount is not null then
    if v_paid > v_amount then
      raise exception 'El monto del préstamo (%) no puede ser menor que lo ya abonado (%).',
        trim_scale(v_amount), trim_scale(v_paid) using errcode = '23514';
    end if;
    v_expected := greatest(0, least(v_amount - v_paid, v_shown + v_amount - v_old_amount));
  else
    v_expected := old.monto_pendiente;
  end if;

  if new.monto_pendiente is distinct from old.monto_pendiente
     and new.monto_pendiente is distinct from v_shown
     and new.monto_pendiente is distinct from v_expected then
    if new.monto_pendiente is distinct from v_amount - v_paid then
      raise exception 'El saldo pendiente de un préstamo es su monto menos sus abonos (%): se baja registrando un abono.',
        trim_scale(v_amount - v_paid) using errcode = '23514';
    end if;
    v_expected := new.monto_pendiente;
  end if;

  new.monto_pendiente := v_expected;
  return new;
end
$$;

revoke all on function public.loans_keep_balance() from public, anon, authenticated;
