-- Restoring a backup file. Both functions run as the caller, so the farm row rule decides what
-- may be written; only the check whether an id is already used anywhere runs as the definer.
-- Ids in a file never reach another account's rows: an id that names the caller's own row in
-- the receiving farm is that row (skipped, or rewritten on request); any other id, empty or not
-- of the table's form gets a fresh one, and the file's references to it follow.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
