-- A milk sale holds what the sale form lets through: at least one litre ("Los litros deben ser
-- mayor a 0") and prices and rates that are not negative (a negative price per litre is no
-- sale; a rate of 0 stands for a missing one). The writing trigger says so in Spanish before
-- any constraint's own text could reach a screen; on an edit only the values that change are
-- judged, so an older row that breaks a rule can still be edited otherwise, marked deleted with
-- its farm and restored.
--
-- Rows a farm may already hold that break these rules, left as they are (see
-- 0070_checks_where_rows_allow.sql): sales of 0 or fewer litres (older backups restore 0 for a
-- missing amount) and sales with a negative price or rate; when there are any,
-- sales_litros_check or sales_amounts_check is not added and the notice says how many rows
-- break it.

create trigger sales_check_values
  before insert or update on public.sales
  for each row execute function public.sales_check_values();

call public.add_check_where_rows_allow('public.sales', 'sales_litros_check', 'litros > 0');
call public.add_check_where_rows_allow('public.sales', 'sales_amounts_check',
  'precio_cop >= 0 and precio_usd >= 0 and coalesce(tasa_bcv, 0) >= 0 '
  'and coalesce(tasa_p2p, 0) >= 0 and coalesce(tasa_cop, 0) >= 0');
