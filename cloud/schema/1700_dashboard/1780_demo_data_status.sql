create or replace function public.demo_data_status(p_ids jsonb) returns jsonb
language plpgsql set search_path = ''
as $$
declare
  v_rows integer;
begin
  -- A record that lists no row (the insertion's reading of the clock) has none to look for: the
  -- collection, with its temporary table, is skipped. Anything else is checked there as before.
  if auth.uid() is not null and jsonb_typeof(p_ids) = 'object'
     and not exists (select 1 from public.demo_record_tables() r
                     where coalesce(p_ids -> r.list, '[]'::jsonb) <> '[]'::jsonb) then
    return jsonb_build_object('rows', 0, 'clock', clock_timestamp());
  end if;
  perform public.demo_collect_rows(p_ids);
  select count(*) into v_rows from pg_temp.demo_rows;
  return jsonb_build_object('rows', v_rows, 'clock', clock_timestamp());
end
$$;

revoke all on function public.demo_data_status(jsonb) from public, anon;
grant execute on function public.demo_data_status(jsonb) to authenticated, service_role;
