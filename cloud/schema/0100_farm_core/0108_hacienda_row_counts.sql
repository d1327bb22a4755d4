-- Counts per table of a farm's rows that are not already deleted on their own.
create or replace function public.hacienda_row_counts(p_hacienda_id uuid, p_deleted_at timestamptz)
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_table record;
  v_count bigint;
  v_counts jsonb := '{}'::jsonb;
begin
  for v_table in select * from public.hacienda_row_tables() loop
    if v_table.has_deleted_at then
      execute format('select count(*) from public.%I where hacienda_id = $1 and deleted_at is not distinct from $2',
                     v_table.table_name)
        into v_count using p_hacienda_id, p_deleted_at;
    else
      execute format('select count(*) from public.%I where hacienda_id = $1', v_table.table_name)
        into v_count using p_hacienda_id;
    end if;
    if v_count > 0 then
      v_counts := v_counts || jsonb_build_object(v_table.table_name, v_count);
    end if;
  end loop;
  return v_counts;
end
$$;

revoke all on function public.hacienda_row_counts(uuid, timestamptz) from public, anon, authenticated;
