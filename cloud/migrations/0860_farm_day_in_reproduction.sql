-- The farm's own day in reproduction (see 0160_farm_time_zone.sql): event, service and
-- palpation dates may not pass the farm's today, and the cycles' states and day counts are
-- taken on it.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
