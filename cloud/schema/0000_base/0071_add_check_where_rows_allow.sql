-- A rule that a table's writing trigger enforces with the screen's own words is also declared as
-- a CHECK constraint, but only once the rows already stored keep it. A NOT VALID check would
-- refuse every later update of an older row that breaks it, even the one that marks the row
-- deleted together with its farm, and a farm could then no longer be put in the trash. So when
-- stored rows break the rule, the constraint is left out, the trigger alone guards new writes,
-- and the migration's notice says how many rows break it (the migrations that call this list
-- which rows a farm may hold).
create or replace procedure public.add_check_where_rows_allow(
  p_table regclass, p_name text, p_condition text
)
language plpgsql set search_path = ''
as $$
declare
  v_broken bigint;
begin
  execute format('alter table %s add constraint %I check (%s) not valid', p_table, p_name, p_condition);
  begin
    execute format('alter table %s validate constraint %I', p_table, p_name);
    return;
  exception when check_violation then
    null;
  end;
  execute format('select count(*) from %s where (%s) is false', p_table, p_condition) into v_broken;
  execute format('alter table %s drop constraint %I', p_table, p_name);
  raise notice '% filas de % no cumplen % y se dejan como están; el disparador de la tabla rechaza las nuevas.',
    v_broken, p_table, p_name;
end
$$;

revoke all on procedure public.add_check_where_rows_allow(regclass, text, text) from public, anon, authenticated;
