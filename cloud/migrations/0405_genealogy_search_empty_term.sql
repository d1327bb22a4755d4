-- An empty term lists the farm's animals up to the limit, by code: the lactation dialog's
-- female search offers the whole list on a click into its empty field, and an empty term used
-- to answer nothing, so that click showed no list. A term of spaces is empty too.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
