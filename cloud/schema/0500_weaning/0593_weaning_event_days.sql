-- The weanings done (weaning_events with their actual date) of the given calves, as dated events
-- (see public.feed_event_days). An expected weaning is a plan, not an event.
create or replace function public.weaning_event_days(p_animal_ids uuid[])
returns table (animal_id uuid, table_name text, row_id text, day date, phrase text, kind text)
language plpgsql stable security invoker set search_path = ''
as $$
begin
  return query
  select w.child_animal_id, 'weaning_events'::text, w.id::text, w.actual_weaning_date,
         'el destete'::text, null::text
  from public.weaning_events w
  where w.child_animal_id = any (p_animal_ids)
    and w.child_animal_id is not null and w.actual_weaning_date is not null;
end
$$;

revoke all on function public.weaning_event_days(uuid[]) from public, anon;
grant execute on function public.weaning_event_days(uuid[]) to authenticated, service_role;
