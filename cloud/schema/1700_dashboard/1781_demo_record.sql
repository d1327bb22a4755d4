-- The caller's example record over the farms it reaches: every list joined, and the latest end
-- clock as `writtenAt` (null when none was kept); lists are empty when there is no record.
create or replace function public.demo_record() returns jsonb
language sql stable security invoker set search_path = ''
as $$
  select coalesce((select jsonb_object_agg(r.list, (
                     select coalesce(jsonb_agg(distinct x.id), '[]'::jsonb)
                     from public.demo_records d,
                          jsonb_array_elements_text(case when jsonb_typeof(d.ids -> r.list) = 'array'
                                                         then d.ids -> r.list else '[]'::jsonb end) x(id)
                     where d.user_id = (select auth.uid())))
                   from public.demo_record_tables() r), '{}'::jsonb)
         || jsonb_build_object('writtenAt', (select max(d.written_at) from public.demo_records d
                                             where d.user_id = (select auth.uid())))
$$;

revoke all on function public.demo_record() from public, anon;
grant execute on function public.demo_record() to authenticated, service_role;
