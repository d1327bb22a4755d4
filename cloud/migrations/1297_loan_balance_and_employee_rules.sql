-- A loan's repayments never add up to more than the loan, and its balance is what is left of it
-- after them, whoever writes: a repayment inserted, corrected or removed straight in
-- loan_payments moves the balance (loan_payments_move_balance), a repayment above what is left
-- is refused, and the balance is never written apart from its repayments (loans_keep_balance,
-- which takes over from loans_follow_amount: a corrected amount still moves the balance by the
-- same change). add_loan_payment refused nothing above the balance and stored a repayment of
-- 150,000 on a balance of 100,000 with a balance of 0; it and process_payroll_payment now leave
-- the balance to the repayments' trigger, in the same transaction.
--
-- A loan and a payroll payment name an employee of the same farm and owner (a loan for an
-- employee the caller does not have was stored and listed as "Desconocido"): the writing trigger
-- says so in Spanish, and a foreign key on (personnel_id, hacienda_id) keeps it for the rows of a
-- farm, also when an employee is removed (refused while loans or payments name them; the page
-- removes an employee with all their rows in one function) or moved to another farm (their rows
-- follow).
--
-- Money amounts hold in every column the page reads: a payroll payment's dollar and bolívar
-- amounts are not negative, as its peso amounts already were; an employee's older salary columns
-- (read when the current one is empty) are not negative; no amount is NaN or infinite.
--
-- Rows a farm may already hold that break these rules are left as they are, and
-- public.farm_rule_breaks_money names them: loans whose balance is not the loan less its
-- repayments (written by the earlier page, whose repayment and balance were two requests, or
-- edited by hand) or whose repayments add up to more than the loan; repayments of 0; loans and
-- payroll payments that name an employee who is gone or of another farm (the foreign key is then
-- kept for new rows only, NOT VALID, and the notice says how many rows name no employee);
-- negative amounts in the older columns. When there are any, the check constraints below are not
-- added (see 0070_checks_where_rows_allow.sql).

drop trigger if exists loans_follow_amount on public.loans;

create trigger loans_keep_balance
  before insert or update on public.loans
  for each row execute function public.loans_keep_balance();

create trigger loan_payments_check_values
  before insert or update on public.loan_payments
  for each row execute function public.loan_payments_check_values();

create trigger loan_payments_move_balance
  after insert or update of monto, loan_id or delete on public.loan_payments
  for each row execute function public.loan_payments_move_balance();

create trigger loans_name_employee
  before insert or update on public.loans
  for each row execute function public.name_employee_of_farm(
    'El empleado del préstamo no está registrado en esta finca.');

create trigger payroll_payments_name_employee
  before insert or update on public.payroll_payments
  for each row execute function public.name_employee_of_farm(
    'El empleado del pago de nómina no está registrado en esta finca.');

create trigger personnel_keep_named_rows
  before delete on public.personnel
  for each row execute function public.personnel_keep_named_rows();

alter table public.personnel add constraint personnel_id_farm_key unique (id, hacienda_id);

alter table public.loans add constraint loans_personnel_farm_fkey
  foreign key (personnel_id, hacienda_id) references public.personnel (id, hacienda_id)
  on update cascade not valid;
alter table public.payroll_payments add constraint payroll_payments_personnel_farm_fkey
  foreign key (personnel_id, hacienda_id) references public.personnel (id, hacienda_id)
  on update cascade not valid;

do $$
declare
  v_table text;
  v_broken bigint;
begin
  foreach v_table in array array['loans', 'payroll_payments'] loop
    begin
      execute format('alter table public.%I validate constraint %I', v_table,
                     v_table || '_personnel_farm_fkey');
    exception when foreign_key_violation then
      execute format('select count(*) from public.%I t where t.hacienda_id is not null and not exists '
                     '(select 1 from public.personnel p where p.id = t.personnel_id '
                     'and p.hacienda_id = t.hacienda_id)', v_table)
        into v_broken;
      raise notice '% filas de public.% nombran un empleado que no está en su finca y se dejan como están; % guarda las nuevas.',
        v_broken, v_table, v_table || '_personnel_farm_fkey';
    end;
  end loop;
end
$$;

call public.add_check_where_rows_allow('public.loans', 'loans_balance_check',
  'monto_pendiente is null or coalesce(monto_original, monto) is null '
  'or monto_pendiente between 0 and coalesce(monto_original, monto)');
call public.add_check_where_rows_allow('public.loan_payments', 'loan_payments_positive_check',
  'monto > 0 and monto < ''Infinity''::numeric');

-- Each amount is empty, or a number that is not negative (NaN and infinity are neither).
do $$
declare
  v_check record;
  v_condition text;
begin
  for v_check in
    select * from (values
      ('public.payroll_payments', 'payroll_payments_money_check',
       array['salario_base_cop', 'salary_base_cop', 'salario_usd_efectivo', 'total_neto_usd',
             'salario_bs', 'monto_bs', 'total_neto_bs', 'neto_bs', 'tasa_bcv']),
      ('public.personnel', 'personnel_older_salaries_check',
       array['pago_cop_monto', 'salary_cop', 'pago_usd_monto', 'salary_usd', 'salario_bs'])
    ) as c(tbl, name, cols)
  loop
    select string_agg(format('coalesce(%1$I, 0) >= 0 and coalesce(%1$I, 0) < ''Infinity''::numeric',
                             col), ' and ')
      into v_condition
    from unnest(v_check.cols) col;
    call public.add_check_where_rows_allow(v_check.tbl::regclass, v_check.name, v_condition);
  end loop;
end
$$;
