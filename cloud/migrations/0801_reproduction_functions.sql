-- The reproduction cycle logic (rules and fixtures in reproduction_cycles.md). Every function
-- for the page checks each id it is given against the caller's farms and refuses a foreign one
-- with 42501, answering as for an id that is not there.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
