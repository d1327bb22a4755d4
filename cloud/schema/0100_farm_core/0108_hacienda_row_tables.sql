-- Tables of farm rows: every public table whose rows carry user_id and hacienda_id, the farms
-- themselves aside (grants such as member farm access go with the farm by their foreign key).
create or replace function public.hacienda_row_tables()
returns table (table_name text, has_deleted_at boolean)
language sql stable security definer set search_path = ''
as $$
  select c.relname::text,
         exists (select 1 from pg_catalog.pg_attribute d
                 where d.attrelid = c.oid and d.attname = 'deleted_at' and not d.attisdropped)
  from pg_catalog.pg_class c
  join pg_catalog.pg_namespace n on n.oid = c.relnamespace
  join pg_catalog.pg_attribute a on a.attrelid = c.oid and a.attname = 'hacienda_id' and not a.attisdropped
  where n.nspname = 'public' and c.relkind in ('r', 'p') and c.relname <> 'haciendas'
    and exists (select 1 from pg_catalog.pg_attribute u
                where u.attrelid = c.oid and u.attname = 'user_id' and not u.attisdropped)
  order by c.relname
$$;

revoke all on function public.hacienda_row_tables() from public, anon, authenticated;
