create or replace function public.demo_data_status(p_ids jsonb) returns jsonb
language plpgsql set search_path = ''
as $$
declare
  v_rows integer;
begin
  perform public.demo_collect_rows(p_ids);
  select count(*) into v_rows from pg_temp.demo_rows;
  return jsonb_build_object('rows', v_rows, 'clock', clock_timestamp());
end
$$;

revoke all on function public.demo_data_status(jsonb) from public, anon;
grant execute on function public.demo_data_status(jsonb) to authenticated, service_role;
