-- The store holds what its screens let through: a stock change moves a quantity above 0 (an
-- "OUT" of -10 raised the stock by 10 and logged an "OUT" of -10), an item's stock and alert
-- threshold are never negative, and a logged movement carries a quantity above 0. The writing
-- triggers say so in Spanish before any constraint's own text could reach a screen; on an edit
-- only the values that change are judged.
--
-- Rows a farm may already hold that break these rules, left as they are (see
-- 0070_checks_where_rows_allow.sql): items with a negative stock or threshold and movements of 0
-- or less (written before this rule, or moved from the browser's older store); when there are
-- any, supplies_amounts_check or supply_movements_positive_check is not added and the notice
-- says how many rows break it.

create trigger supplies_check_values
  before insert or update on public.supplies
  for each row execute function public.supplies_check_values();

create trigger supply_movements_check_values
  before insert or update on public.supply_movements
  for each row execute function public.supply_movements_check_values();

call public.add_check_where_rows_allow('public.supplies', 'supplies_amounts_check',
  'quantity >= 0 and min_stock >= 0');
call public.add_check_where_rows_allow('public.supply_movements', 'supply_movements_positive_check',
  'quantity > 0');
