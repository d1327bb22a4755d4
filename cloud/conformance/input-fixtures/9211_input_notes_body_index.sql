-- An index on the notes' text, as farm tables have on names and codes: a value far larger than
-- an index row can hold is refused by the database (54000).
create index input_notes_body_idx on public.input_notes (body);
