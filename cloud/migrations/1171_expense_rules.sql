-- An expense holds what the expense form lets through: a description ("Descripción *"), an
-- amount above 0 ("Monto *"), no negative amount, value or rate in any column, and a paid part
-- that is not larger than the expense (a partial payment past the whole amount is cut to it).
-- The writing trigger says so in Spanish before any constraint's own text could reach a screen;
-- on an edit only the values that change are judged, so an older row that breaks a rule can
-- still be paid, edited otherwise, marked deleted with its farm and restored. Rows kept by older
-- versions carry no amount_original (only amount_cop and amount_usd); their amount is judged by
-- those columns alone.
--
-- Rows a farm may already hold that break these rules, left as they are (see
-- 0070_checks_where_rows_allow.sql): expenses with an empty description, with an amount of 0,
-- with a negative dollar value or rate, or paid beyond their amount; when there are any,
-- expenses_description_check, expenses_values_check or expenses_paid_check is not added and the
-- notice says how many rows break it.

create trigger expenses_check_values
  before insert or update on public.expenses
  for each row execute function public.expenses_check_values();

call public.add_check_where_rows_allow('public.expenses', 'expenses_description_check',
  'btrim(description) <> ''''');
call public.add_check_where_rows_allow('public.expenses', 'expenses_values_check',
  'coalesce(amount_original, 1) > 0 and coalesce(amount_usd, 0) >= 0 '
  'and coalesce(amount_usd_p2p, 0) >= 0 and coalesce(amount_paid_usd_p2p, 0) >= 0 '
  'and coalesce(tasa_p2p_at_save, 0) >= 0 and coalesce(tasa_bcv_at_save, 0) >= 0 '
  'and coalesce(tasa_cop_at_save, 0) >= 0 and coalesce(tasa_euro_at_save, 0) >= 0');
call public.add_check_where_rows_allow('public.expenses', 'expenses_paid_check',
  'coalesce(amount_original, amount_cop, 0) <= 0 '
  'or coalesce(amount_paid, 0) <= coalesce(amount_original, amount_cop, 0)');
