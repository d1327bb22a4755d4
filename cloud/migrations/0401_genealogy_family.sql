-- The family of one animal: its ancestors up and its descendants down, to the depths asked (at
-- most 10). It runs as the caller under the row rules; a loop in the parent links ends because
-- no walk visits an animal twice.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
