-- The farm's own day in the milk figures (see 0160_farm_time_zone.sql): days in milk and the
-- 7-, 14- and 30-day windows end on the farm's today, the day the page dates a weighing with.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
