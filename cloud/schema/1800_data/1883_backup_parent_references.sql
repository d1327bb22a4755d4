-- The references a row cannot stand without: a foreign key whose column may not be empty or
-- whose row goes with its parent, and the named links to the row a record belongs to (a payment
-- to its employee, a supply movement to its supply). A restore refuses a row whose parent is
-- neither in the file nor the caller's; other links to a missing row are only cleared.
create or replace function public.backup_parent_references()
returns table (tbl text, col text, target text)
language sql stable set search_path = ''
as $$
  select replace(c.conrelid::regclass::text, 'public.', ''), a.attname::text,
         replace(c.confrelid::regclass::text, 'public.', '')
  from pg_catalog.pg_constraint c
  join pg_catalog.pg_attribute a on a.attrelid = c.conrelid and a.attnum = c.conkey[1]
  where c.contype = 'f' and cardinality(c.conkey) = 1 and c.connamespace = 'public'::regnamespace
    and c.conrelid <> c.confrelid
    and (a.attnotnull or c.confdeltype = 'c')
    and a.attname <> 'hacienda_id' and a.attname <> 'user_id'
  union
  select * from (values
    ('payroll_payments', 'personnel_id', 'personnel'),
    ('loans', 'personnel_id', 'personnel'),
    ('supply_movements', 'supply_id', 'supplies'),
    ('potrero_assignments', 'potrero_id', 'potreros'),
    ('milk_weighing_records', 'animal_id', 'animals'),
    ('milk_lactation_periods', 'animal_id', 'animals')
  ) as r(tbl, col, target)
$$;

revoke all on function public.backup_parent_references() from public, anon;
grant execute on function public.backup_parent_references() to authenticated, service_role;
