-- The farm's own day (see 0160_farm_time_zone.sql) in the functions that 0370_herd_ledger_rules.sql
-- and 1270_payroll_rules.sql rewrote after this change's own copies in their bands (0161, 0360,
-- 1260): each is the later definition with only its "today" changed. They belong to the herd
-- ledger (band 03) and payroll (band 12); this file's number is the first of this change's range
-- that runs after both.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
