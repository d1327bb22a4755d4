-- Removes the example data of the caller's record (the rows still the example's own, as
-- remove_demo_data decides) and the record with them, in one transaction: whichever browser
-- asks removes the same rows, and a failed removal leaves both as they were.
create or replace function public.remove_demo_record() returns jsonb
language plpgsql security invoker set search_path = ''
as $$
declare
  v_record jsonb;
  v_reply jsonb;
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  v_record := public.demo_record();
  v_reply := public.remove_demo_data(v_record - 'writtenAt', (v_record ->> 'writtenAt')::timestamptz);
  delete from public.demo_records d where d.user_id = (select auth.uid());
  return v_reply;
end
$$;

revoke all on function public.remove_demo_record() from public, anon;
grant execute on function public.remove_demo_record() to authenticated, service_role;
