-- The weanings done (weaning_events with their actual date), as dated events of the calf, of one
-- animal or of one farm's animals (see public.feed_event_days). An expected weaning is a plan,
-- not an event.
create or replace function public.weaning_event_days(p_hacienda_id uuid, p_animal_id uuid)
returns table (animal_id uuid, table_name text, row_id text, day date, phrase text, kind text)
language plpgsql stable security invoker set search_path = ''
as $$
begin
  return query
  select w.child_animal_id, 'weaning_events'::text, w.id::text, w.actual_weaning_date,
         'el destete'::text, null::text
  from public.weaning_events w
  where (p_animal_id is null or w.child_animal_id = p_animal_id)
    and (p_hacienda_id is null or w.hacienda_id = p_hacienda_id)
    and w.child_animal_id is not null and w.actual_weaning_date is not null;
end
$$;

revoke all on function public.weaning_event_days(uuid, uuid) from public, anon;
grant execute on function public.weaning_event_days(uuid, uuid) to authenticated, service_role;
