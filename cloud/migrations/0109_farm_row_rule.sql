-- One row rule for every farm-scoped table: a row is the caller's when its user_id is theirs and
-- its farm (if it has one) is among public.owned_hacienda_ids(). A table declares it with
--   call public.apply_farm_row_rule('public.<table>');
-- in the migration that creates the table. Narrowing which farms a caller reaches (farms in the
-- trash, a paired device's profile) means replacing owned_hacienda_ids() alone; changing the
-- shape of the rule means replacing this procedure and applying it again to
-- public.farm_row_rule_tables().

comment on function public.owned_hacienda_ids() is
  'The farms whose rows the caller may reach; every farm row rule reads it once per statement.';

-- Marks the policies the procedure made, so a later migration can find and redo them.
create function public.farm_row_rule_marker() returns text
language sql immutable set search_path = ''
as $$ select 'farm row rule' $$;

-- Turns on row security for the table and (re)creates its select, insert, update and delete
-- policies for the authenticated role. Both functions sit in sub-selects, so they run once per
-- statement, not once per row.
create procedure public.apply_farm_row_rule(p_table regclass)
language plpgsql set search_path = ''
as $$
declare
  v_name text;
  v_rule constant text :=
    'user_id = (select auth.uid()) '
    'and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids()))';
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

-- The tables that carry the rule, for a migration that changes its shape.
create function public.farm_row_rule_tables() returns setof regclass
language sql stable set search_path = ''
as $$
  select distinct p.polrelid::regclass
  from pg_catalog.pg_policy p
  join pg_catalog.pg_description d
    on d.objoid = p.oid and d.classoid = 'pg_catalog.pg_policy'::regclass
  where d.description = public.farm_row_rule_marker()
  order by 1
$$;

revoke all on function public.farm_row_rule_marker() from public, anon, authenticated;
revoke all on procedure public.apply_farm_row_rule(regclass) from public, anon, authenticated;
revoke all on function public.farm_row_rule_tables() from public, anon, authenticated;

-- The tables whose hand-written policies were exactly this rule now carry it by name; the
-- events keep their extra check on the animal as restrictive policies beside it.
call public.apply_farm_row_rule('public.lotes');
call public.apply_farm_row_rule('public.animals');
call public.apply_farm_row_rule('public.animal_events');

create policy animal_events_insert_animal on public.animal_events as restrictive
  for insert to authenticated
  with check (exists (select 1 from public.animals a
                      where a.id = animal_id and a.user_id = (select auth.uid())));
create policy animal_events_update_animal on public.animal_events as restrictive
  for update to authenticated
  with check (exists (select 1 from public.animals a
                      where a.id = animal_id and a.user_id = (select auth.uid())));
