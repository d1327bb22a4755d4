-- A restore no longer asks which ids other accounts hold: the write keeps a file's id where the
-- table's key lets it and gives the row a fresh one otherwise, so no function tells a caller
-- whether another account's id exists.
drop function if exists public.backup_ids_taken(text, text[]);
