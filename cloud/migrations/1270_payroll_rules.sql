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

create trigger personnel_check_values
  before insert or update on public.personnel
  for each row execute function public.personnel_check_values();

create trigger loans_refuse_values
  before insert or update on public.loans
  for each row execute function public.loans_check_values();

create trigger payroll_payments_check_values
  before insert or update on public.payroll_payments
  for each row execute function public.payroll_payments_check_values();

call public.add_check_where_rows_allow('public.loans', 'loans_amount_check',
  'coalesce(monto_original, monto, 1) > 0');
call public.add_check_where_rows_allow('public.payroll_payments', 'payroll_payments_bounds_check',
  'coalesce(dias_no_trabajados, 0) between 0 and 15 and coalesce(abono_prestamo, 0) <= '
  'greatest(0, coalesce(salario_base_cop, salary_base_cop, 0) - coalesce(descuento_dias, 0))');
