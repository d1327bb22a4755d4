-- The columns of a table the restore writes, and their types.
create or replace function public.backup_columns(p_table text)
returns table (col text, typ text, not_null boolean)
language sql stable set search_path = ''
as $$
  select a.attname::text, format_type(a.atttypid, a.atttypmod), a.attnotnull
  from pg_catalog.pg_attribute a
  where a.attrelid = ('public.' || p_table)::regclass and a.attnum > 0 and not a.attisdropped
    and a.attgenerated = ''
  order by a.attnum
$$;

revoke all on function public.backup_columns(text) from public, anon;
grant execute on function public.backup_columns(text) to authenticated, service_role;
