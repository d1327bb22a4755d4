-- The genealogy writers: linking or discarding a queued parent reference, the re-sync of the
-- caller's births and deaths. Each runs as its owner in one transaction and checks every id it
-- is given against the caller.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
