-- The farm's own day in the expected weanings (see 0160_farm_time_zone.sql): a weaning is due,
-- overdue or in the review window by its farm's today, and may not be recorded after it.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
