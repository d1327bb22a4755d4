-- Makes a table refuse 'NaN' and the infinities in every number column it has now (numeric,
-- real, double precision; generated columns follow the others), through
-- public.refuse_non_number. The triggers call it only when a row holds such a value, so a write
-- of ordinary numbers costs nothing more. On an update only a column that changes is judged, so
-- an older row holding one can still be edited otherwise. Running it again on a table makes the
-- triggers again for its columns of the moment.
create or replace procedure public.refuse_non_numbers(p_table regclass)
language plpgsql set search_path = ''
as $$
declare
  v_name text;
  v_columns text[];
  v_insert text;
  v_update text;
begin
  select c.relname into v_name from pg_catalog.pg_class c where c.oid = p_table;
  select array_agg(a.attname::text order by a.attnum),
         string_agg(format('new.%I in (''NaN'', ''Infinity'', ''-Infinity'')', a.attname), ' or '
                    order by a.attnum),
         string_agg(format('(new.%1$I in (''NaN'', ''Infinity'', ''-Infinity'') and new.%1$I is distinct from old.%1$I)',
                           a.attname), ' or ' order by a.attnum)
    into v_columns, v_insert, v_update
  from pg_catalog.pg_attribute a
  where a.attrelid = p_table and a.attnum > 0 and not a.attisdropped and a.attgenerated = ''
    and a.atttypid in ('pg_catalog.numeric'::regtype, 'pg_catalog.float4'::regtype,
                       'pg_catalog.float8'::regtype);
  execute format('drop trigger if exists %I on %s', v_name || '_numbers_insert', p_table);
  execute format('drop trigger if exists %I on %s', v_name || '_numbers_update', p_table);
  if v_columns is null then
    return;
  end if;
  execute format('create trigger %I before insert on %s for each row when (%s) '
                 'execute function public.refuse_non_number(%s)',
                 v_name || '_numbers_insert', p_table, v_insert,
                 (select string_agg(format('%L', c), ', ') from unnest(v_columns) c));
  execute format('create trigger %I before update on %s for each row when (%s) '
                 'execute function public.refuse_non_number(%s)',
                 v_name || '_numbers_update', p_table, v_update,
                 (select string_agg(format('%L', c), ', ') from unnest(v_columns) c));
end
$$;

revoke all on procedure public.refuse_non_numbers(regclass) from public, anon, authenticated;
