-- Every money amount the screens require positive is positive in whichever column holds it, and
-- no money column holds NaN or infinity (numeric accepts both; either poisons every total).
--
-- An expense saved without amount_original and with amount_cop 0 was stored and counted: the
-- amount was checked in amount_original only. Such a row is read in pesos, or in dollars when it
-- carries only those (older rows keep amount_cop and amount_usd alone), so one of the two must
-- be above 0 (expenses_check_values). A buyer's price per litre is not negative, as a sale's is
-- not (buyer_pricing_check_values).
--
-- Rows a farm may already hold that break these rules are left as they are, and
-- public.farm_rule_breaks_money names them: expenses without any amount above 0 (older versions
-- saved them: amount_original empty and amount_cop 0), expenses with an infinite amount or rate,
-- negative buyer prices. The amount above 0 is kept by the trigger alone, not declared as a check:
-- farms of older versions hold such expenses, so it would be left out on them all. The checks
-- below are left out where rows break them (see 0070_checks_where_rows_allow.sql).

create trigger buyer_pricing_check_values
  before insert or update on public.buyer_pricing
  for each row execute function public.buyer_pricing_check_values();

call public.add_check_where_rows_allow('public.expenses', 'expenses_finite_check',
  'coalesce(amount_original, 0) < ''Infinity''::numeric '
  'and coalesce(amount_usd, 0) < ''Infinity''::numeric '
  'and coalesce(amount_usd_p2p, 0) < ''Infinity''::numeric '
  'and coalesce(amount_paid, 0) < ''Infinity''::numeric '
  'and coalesce(amount_paid_usd_p2p, 0) < ''Infinity''::numeric '
  'and coalesce(tasa_p2p_at_save, 0) < ''Infinity''::numeric '
  'and coalesce(tasa_bcv_at_save, 0) < ''Infinity''::numeric '
  'and coalesce(tasa_cop_at_save, 0) < ''Infinity''::numeric '
  'and coalesce(tasa_euro_at_save, 0) < ''Infinity''::numeric '
  'and amount_cop < ''Infinity''::numeric');
call public.add_check_where_rows_allow('public.buyer_pricing', 'buyer_pricing_price_check',
  'precio >= 0');
