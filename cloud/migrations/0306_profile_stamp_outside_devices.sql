-- The profile stamp looks the device up only in a device session. Outside one there is no
-- unlocked profile, and the lookup (three functions, each switching the search path on every
-- call) cost about 180 µs a row: most of a bulk insert's time, such as 700 milk weighings.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
