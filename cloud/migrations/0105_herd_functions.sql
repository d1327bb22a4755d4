-- Herd operations that must happen all at once.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
