-- The reproduction events of females, of the given animals (see
-- public.feed_event_days): heats, services, checks, losses and notes of their cycles, the
-- services of their registered pregnancies (which may predate the entry, 'previo') and their
-- palpations. An expected calving is a plan, not an event.
create or replace function public.reproduction_event_days(p_animal_ids uuid[])
returns table (animal_id uuid, table_name text, row_id text, day date, phrase text, kind text)
language plpgsql stable security invoker set search_path = ''
as $$
begin
  return query
  select e.mother_animal_id, 'reproduction_events'::text, e.id::text, e.event_date,
         coalesce(public.animal_event_phrase(e.event_type), 'el evento reproductivo'), null::text
  from public.reproduction_events e
  where e.mother_animal_id = any (p_animal_ids)
    and e.deleted_at is null
  union all
  select p.mother_animal_id, 'pregnancy_records', p.id::text, p.service_date, 'el servicio',
         'previo'
  from public.pregnancy_records p
  where p.mother_animal_id = any (p_animal_ids)
    and p.deleted_at is null
  union all
  select p.animal_id, 'palpation_records', p.id::text, p.palpation_date, 'la palpación', null
  from public.palpation_records p
  where p.animal_id = any (p_animal_ids)
    and p.deleted_at is null;
end
$$;

revoke all on function public.reproduction_event_days(uuid[]) from public, anon;
grant execute on function public.reproduction_event_days(uuid[]) to authenticated, service_role;
