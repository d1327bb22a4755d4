-- The restore's former per-table helpers: the one routine driven by backup_lists replaced them,
-- and nothing calls them any more.
drop function if exists public.backup_take_id(text, text, uuid);
drop function if exists public.backup_write_calendar(jsonb, uuid, boolean);
drop function if exists public.backup_insert_births(uuid, jsonb);
drop function if exists public.backup_ref(text, text, uuid);
drop function if exists public.backup_own_row(text, text, uuid);
drop function if exists public.backup_child_id(text, text);
drop function if exists public.backup_id_taken(text, text);
drop function if exists public.backup_id_valid(text, text);
drop function if exists public.backup_id_table(text);
drop function if exists public.backup_failure_text(text, text);
