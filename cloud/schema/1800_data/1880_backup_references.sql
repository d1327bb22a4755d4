-- Every reference among the lists' tables: (table, column, target table, target list position).
create or replace function public.backup_references()
returns table (tbl text, col text, target text, target_pos integer)
language sql stable set search_path = ''
as $$
  with fk as (
    select c.conrelid::regclass::text as tbl, a.attname::text as col, c.confrelid::regclass::text as target
    from pg_catalog.pg_constraint c
    join pg_catalog.pg_attribute a on a.attrelid = c.conrelid and a.attnum = c.conkey[1]
    where c.contype = 'f' and cardinality(c.conkey) = 1
      and c.connamespace = 'public'::regnamespace
  ), named as (
    select replace(tbl, 'public.', '') as tbl, col, replace(target, 'public.', '') as target from fk
    union
    select * from public.backup_soft_references()
  )
  select n.tbl, n.col, n.target, l.pos
  from named n
  join public.backup_lists() l on l.tbl = n.target
  where n.tbl in (select b.tbl from public.backup_lists() b)
$$;

revoke all on function public.backup_references() from public, anon;
grant execute on function public.backup_references() to authenticated, service_role;
