-- An item's average cost, which the store report multiplies by its stock into the store's value,
-- is not negative and is a number (supplies_check_values): it was checked for NaN only.
--
-- Items a farm may already hold with a negative or infinite cost are left as they are, and
-- public.farm_rule_breaks_money names them; when there are any, supplies_cost_check is not added
-- (see 0070_checks_where_rows_allow.sql).

call public.add_check_where_rows_allow('public.supplies', 'supplies_cost_check',
  'cost_avg is null or (cost_avg >= 0 and cost_avg < ''Infinity''::numeric)');
