-- Turns on row security for the table and (re)creates its select, insert, update and delete
-- policies for the authenticated role. Both functions sit in sub-selects, so they run once per
-- statement, not once per row.
-- A row without a farm is reached only outside a device session. The device check
-- sits in a sub-select like the rest, so it runs once per statement.
create or replace procedure public.apply_farm_row_rule(p_table regclass)
language plpgsql set search_path = ''
as $$
declare
  v_name text;
  v_rule constant text :=
    'user_id = (select auth.uid()) '
    'and ((hacienda_id is null and (select auth.device_id()) is null) '
    'or hacienda_id in (select public.owned_hacienda_ids()))';
  v_command text;
begin
  select c.relname into v_name
  from pg_catalog.pg_class c join pg_catalog.pg_namespace n on n.oid = c.relnamespace
  where c.oid = p_table and n.nspname = 'public' and c.relkind in ('r', 'p');
  if v_name is null then
    raise exception 'La regla de filas de hacienda sólo se aplica a tablas del esquema public: %',
      p_table using errcode = '22023';
  end if;
  if (select count(*) from pg_catalog.pg_attribute a
      where a.attrelid = p_table and a.attname in ('user_id', 'hacienda_id')
        and not a.attisdropped and a.atttypid = 'uuid'::regtype) <> 2 then
    raise exception 'La tabla % necesita las columnas user_id y hacienda_id de tipo uuid', v_name
      using errcode = '22023';
  end if;

  execute format('alter table %s enable row level security', p_table);
  foreach v_command in array array['select', 'insert', 'update', 'delete'] loop
    if exists (select 1 from pg_catalog.pg_policy p
               where p.polrelid = p_table and p.polname = v_name || '_' || v_command) then
      execute format('drop policy %I on %s', v_name || '_' || v_command, p_table);
    end if;
    execute format('create policy %I on %s for %s to authenticated %s',
                   v_name || '_' || v_command, p_table, v_command,
                   case v_command
                     when 'insert' then format('with check (%s)', v_rule)
                     when 'update' then format('using (%s) with check (%s)', v_rule, v_rule)
                     else format('using (%s)', v_rule)
                   end);
    execute format('comment on policy %I on %s is %L',
                   v_name || '_' || v_command, p_table, public.farm_row_rule_marker());
  end loop;
end
$$;

revoke all on procedure public.apply_farm_row_rule(regclass) from public, anon, authenticated;
