-- Deletes every row of a farm, table by table; a table whose rows other rows still point to
-- waits for a later pass.
create or replace function public.delete_hacienda_rows(p_hacienda_id uuid) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_table record;
  v_count bigint;
  v_progress boolean;
  v_blocked boolean;
begin
  loop
    v_progress := false;
    v_blocked := false;
    for v_table in select * from public.hacienda_row_tables() loop
      begin
        execute format('delete from public.%I where hacienda_id = $1', v_table.table_name)
          using p_hacienda_id;
        get diagnostics v_count = row_count;
        v_progress := v_progress or v_count > 0;
      exception when foreign_key_violation then
        v_blocked := true;
      end;
    end loop;
    exit when not v_blocked;
    if not v_progress then
      raise exception 'No se pudieron borrar todos los datos de la hacienda' using errcode = '23503';
    end if;
  end loop;
  delete from public.haciendas where id = p_hacienda_id;
end
$$;

revoke all on function public.delete_hacienda_rows(uuid) from public, anon, authenticated;
