-- A repayment lowers its loan's balance by what it repays, and a removed or corrected repayment
-- gives it back, whoever writes the row: so the balance stays what is left of the loan after its
-- repayments. A repayment never takes more than is left: neither more than the balance nor more
-- than the loan less its other repayments. The loan's row is locked first, so repayments made at
-- once are counted one after the other and never lose one another.
--
-- A loan whose repayments are removed together with it (a removed loan or employee) is gone by
-- the time they are, and nothing is given back to it.
create or replace function public.loan_payments_move_balance() returns trigger
language plpgsql set search_path = ''
as $$
declare
  v_loan record;
  v_amount numeric;
  v_others numeric;
  v_left numeric;
begin
  if tg_op in ('UPDATE', 'DELETE') then
    update public.loans l
      set monto_pendiente = least(
        coalesce(l.monto_original, l.monto),
        coalesce(l.monto_pendiente, l.saldo_pendiente, l.monto_original, l.monto) + old.monto)
      where l.id = old.loan_id;
  end if;

  if tg_op in ('INSERT', 'UPDATE') then
    select l.monto_original, l.monto, l.monto_pendiente, l.saldo_pendiente into v_loan
    from public.loans l where l.id = new.loan_id
    for update;
    v_amount := coalesce(v_loan.monto_original, v_loan.monto, 0);
    select coalesce(sum(lp.monto), 0) into v_others
    from public.loan_payments lp where lp.loan_id = new.loan_id and lp.id <> new.id;
    v_left := greatest(0, least(coalesce(v_loan.monto_pendiente, v_loan.saldo_pendiente, v_amount),
                                v_amount - v_others));
    if new.monto > v_left then
      raise exception 'El abono (%) supera el saldo pendiente del préstamo (%).',
        trim_scale(new.monto), trim_scale(v_left) using errcode = '23514';
    end if;
    update public.loans l
      set monto_pendiente = coalesce(l.monto_pendiente, l.saldo_pendiente, v_amount) - new.monto
      where l.id = new.loan_id;
  end if;
  return null;
end
$$;

revoke all on function public.loan_payments_move_balance() from public, anon, authenticated;
