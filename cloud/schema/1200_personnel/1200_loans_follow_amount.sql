-- No longer attached: 1297_loan_balance_and_employee_rules.sql drops its trigger, and
-- loans_keep_balance keeps the balance. It stays defined because 1200_personnel_payroll_loans.sql
-- attaches it on a new database before that.
--
-- A corrected loan amount moves the balance by the same change, never below 0: the balance the
-- page sends was read before the correction and would otherwise leave the old debt standing.
create or replace function public.loans_follow_amount() returns trigger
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
