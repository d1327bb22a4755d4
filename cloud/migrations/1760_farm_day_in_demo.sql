-- The farm's own day in the example data (see 0160_farm_time_zone.sql).

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
