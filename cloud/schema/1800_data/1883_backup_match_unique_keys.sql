-- Marks the staged rows of a list that the farm already holds under one of the table's unique
-- keys of the farm as that row: the restore skips it (or rewrites it on request) and references
-- follow its id. Keys that hold a reference to another row are left to the comparison of whole
-- rows, which follows the ids first.
create or replace function public.backup_match_unique_keys(p_list text, p_table text, p_farm uuid)
returns void
language plpgsql security invoker set search_path = ''
as $$
declare
  k record;
  v_on text;
begin
  for k in
    select c.oid, array_agg(a.attname::text order by a.attnum) as cols
    from pg_catalog.pg_constraint c
    join pg_catalog.pg_attribute a on a.attrelid = c.conrelid and a.attnum = any (c.conkey)
    where c.conrelid = ('public.' || p_table)::regclass and c.contype = 'u'
    group by c.oid
    having 'hacienda_id' = any (array_agg(a.attname::text))
       and not bool_or(a.attname::text in (select f.col from public.backup_references() f
                                           where f.tbl = p_table))
       and not bool_or(a.attname::text = 'id')
  loop
    select string_agg(case x when 'hacienda_id' then 't.hacienda_id = $2'
                             when 'user_id' then 't.user_id = (select auth.uid())'
                             else format('t.%1$I is not distinct from (m.r).%1$I', x) end, ' and ')
    into v_on from unnest(k.cols) x;
    execute format(
      'update pg_temp.backup_stage s set state = ''own'', new_id = t.id::text '
      'from (select s2.ord, jsonb_populate_record(null::public.%1$I, s2.rec) as r from pg_temp.backup_stage s2 '
      '      where s2.list = $1 and s2.state is null and s2.made_id is null offset 0) m, public.%1$I t '
      'where s.list = $1 and s.ord = m.ord and %2$s',
      p_table, v_on)
      using p_list, p_farm;
  end loop;
end
$$;

revoke all on function public.backup_match_unique_keys(text, text, uuid) from public, anon;
grant execute on function public.backup_match_unique_keys(text, text, uuid) to authenticated, service_role;
