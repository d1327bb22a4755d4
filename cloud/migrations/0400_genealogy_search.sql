-- Animal search of the pickers and the genealogy screen. It runs as the caller, so the row
-- rules decide what it sees; the farm it is given must be one of the caller's.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
