-- One call declares a farm table: the farm row rule, the triggers that keep its owner, creation
-- time and profile stamp, and the grants every farm table has. A module's migration writes
--   call public.declare_farm_table('public.<table>');
-- after creating the table, instead of repeating those statements. It lives in this band
-- because the two trigger functions it attaches are defined here.
create or replace procedure public.declare_farm_table(p_table regclass)
language plpgsql set search_path = ''
as $$
declare
  v_name text;
  v_columns text[];
begin
  call public.apply_farm_row_rule(p_table);

  select c.relname into v_name from pg_catalog.pg_class c where c.oid = p_table;
  select array_agg(a.attname::text) into v_columns
  from pg_catalog.pg_attribute a
  where a.attrelid = p_table and a.attnum > 0 and not a.attisdropped;

  -- keep_row_owner writes all three columns, so only a table that has them gets it.
  if v_columns @> array['user_id', 'created_at', 'updated_at'] and not exists (
      select 1 from pg_catalog.pg_trigger t
      where t.tgrelid = p_table and t.tgname = v_name || '_keep_owner') then
    execute format('create trigger %I before update on %s for each row execute function '
                   'public.keep_row_owner()', v_name || '_keep_owner', p_table);
  end if;
  if 'created_by_profile_id' = any (v_columns) and not exists (
      select 1 from pg_catalog.pg_trigger t
      where t.tgrelid = p_table and t.tgname = v_name || '_stamp') then
    execute format('create trigger %I before insert or update on %s for each row execute '
                   'function public.stamp_created_by_profile()', v_name || '_stamp', p_table);
  end if;

  execute format('revoke all on %s from anon', p_table);
  execute format('grant select, insert, update, delete on %s to authenticated', p_table);
  execute format('grant all on %s to service_role', p_table);
end
$$;

revoke all on procedure public.declare_farm_table(regclass) from public, anon, authenticated;
