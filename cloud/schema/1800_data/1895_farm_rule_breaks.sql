-- Every row of the farm that breaks one of its record rules (cloud/migrations/farm_rules.md), as
-- the rule's id, the table, the row and what is wrong: the union of every
-- public.farm_rule_breaks_<area>(uuid) function of that shape the database holds, so an area
-- that adds its rules adds its function and nothing here changes. Rows stored before a rule
-- existed are kept as they were; this is how the owner finds them. Runs as the caller.
create or replace function public.farm_rule_breaks(p_hacienda_id uuid)
returns table (rule text, table_name text, row_id text, detail text)
language plpgsql stable security invoker set search_path = ''
as $$
declare
  v_sql text;
begin
  if p_hacienda_id is null or p_hacienda_id not in (select public.owned_hacienda_ids()) then
    raise exception 'No tienes acceso a esa hacienda.' using errcode = '42501';
  end if;
  select string_agg(format('select * from public.%I($1)', p.proname), ' union all '
                    order by p.proname)
    into v_sql
  from pg_catalog.pg_proc p
  where p.pronamespace = 'public'::regnamespace
    and p.proname like 'farm\_rule\_breaks\_%'
    and p.pronargs = 1 and p.proargtypes[0] = 'uuid'::regtype and p.proretset
    and pg_catalog.pg_get_function_result(p.oid)
        = 'TABLE(rule text, table_name text, row_id text, detail text)'
    and pg_catalog.has_function_privilege(p.oid, 'execute');
  if v_sql is null then
    return;
  end if;
  return query execute
    'select b.rule, b.table_name, b.row_id, b.detail from (' || v_sql || ') b '
    || 'order by length(b.rule), b.rule, b.table_name, b.row_id'
    using p_hacienda_id;
end
$$;

revoke all on function public.farm_rule_breaks(uuid) from public, anon;
grant execute on function public.farm_rule_breaks(uuid) to authenticated, service_role;
