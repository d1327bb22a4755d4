-- Makes a farm table's date column default to the farm's today instead of the server's.
create or replace procedure public.default_to_farm_today(p_table regclass, p_column text)
language plpgsql set search_path = ''
as $$
declare
  v_name text;
begin
  select c.relname into v_name from pg_catalog.pg_class c where c.oid = p_table;
  execute format('alter table %s alter column %I drop default', p_table, p_column);
  execute format('drop trigger if exists %I on %s', v_name || '_' || p_column || '_today', p_table);
  execute format('create trigger %I before insert on %s for each row when (new.%I is null) '
                 'execute function public.stamp_farm_today(%L)',
                 v_name || '_' || p_column || '_today', p_table, p_column, p_column);
end
$$;

revoke all on procedure public.default_to_farm_today(regclass, text) from public, anon, authenticated;
