-- The farm trash: a deleted farm and its rows are marked with one deletion time, hidden by the
-- row rules (owned_hacienda_ids leaves out farms in the trash), restorable for 30 days, then
-- removed for good.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
