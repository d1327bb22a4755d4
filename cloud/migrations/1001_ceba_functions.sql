-- The fattening writes that must happen whole: an exit with its sale, and a lot's delete with
-- the clearing of its name from the animals. Both run as the caller, so the row rules decide
-- which rows they reach; an id of someone else is answered as one that is not there.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
