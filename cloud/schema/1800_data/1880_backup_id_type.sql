-- The type of a table's id.
create or replace function public.backup_id_type(p_table text) returns text
language sql stable set search_path = ''
as $$
  select format_type(a.atttypid, null) from pg_catalog.pg_attribute a
  where a.attrelid = ('public.' || p_table)::regclass and a.attname = 'id'
$$;

revoke all on function public.backup_id_type(text) from public, anon;
grant execute on function public.backup_id_type(text) to authenticated, service_role;
