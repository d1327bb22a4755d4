-- The feature switches' policies, written out by hand in 0121, are exactly the farm row rule
-- (their farm is never null): carry it by name, so a later change of the rule reaches them.
call public.apply_farm_row_rule('public.module_feature_flags');
