-- The milk screen's figures: active lactations, per-animal production, daily totals and the herd
-- summary. Each runs as the caller, so the row rules keep it to the caller's own rows, and each
-- refuses a farm that is not the caller's. "Today" is the database's day (public.farm_today).

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
