-- The tables that carry the rule, for a migration that changes its shape.
create or replace function public.farm_row_rule_tables() returns setof regclass
language sql stable set search_path = ''
as $$
  select distinct p.polrelid::regclass
  from pg_catalog.pg_policy p
  join pg_catalog.pg_description d
    on d.objoid = p.oid and d.classoid = 'pg_catalog.pg_policy'::regclass
  where d.description = public.farm_row_rule_marker()
  order by 1
$$;

revoke all on function public.farm_row_rule_tables() from public, anon, authenticated;
