-- The reproduction events of females, of one animal or of one farm's animals (see
-- public.feed_event_days): heats, services, checks, losses and notes of their cycles, the
-- services of their registered pregnancies (which may predate the entry, 'previo') and their
-- palpations. An expected calving is a plan, not an event.
create or replace function public.reproduction_event_days(p_hacienda_id uuid, p_animal_id uuid)
returns table (animal_id uuid, table_name text, row_id text, day date, phrase text, kind text)
language plpgsql stable security invoker set search_path = ''
as $$
begin
  return query
  select e.mother_animal_id, 'reproduction_events'::text, e.id::text, e.event_date,
         coalesce(public.animal_event_phrase(e.event_type), 'el evento reproductivo'), null::text
  from public.reproduction_events e
  where (p_animal_id is null or e.mother_animal_id = p_animal_id)
    and (p_hacienda_id is null or e.hacienda_id = p_hacienda_id)
    and e.deleted_at is null
  union all
  select p.mother_animal_id, 'pregnancy_records', p.id::text, p.service_date, 'el servicio',
         'previo'
  from public.pregnancy_records p
  where (p_animal_id is null or p.mother_animal_id = p_animal_id)
    and (p_hacienda_id is null or p.hacienda_id = p_hacienda_id)
    and p.deleted_at is null
  union all
  select p.animal_id, 'palpation_records', p.id::text, p.palpation_date, 'la palpación', null
  from public.palpation_records p
  where (p_animal_id is null or p.animal_id = p_animal_id)
    and (p_hacienda_id is null or p.hacienda_id = p_hacienda_id)
    and p.deleted_at is null;
end
$$;

revoke all on function public.reproduction_event_days(uuid, uuid) from public, anon;
grant execute on function public.reproduction_event_days(uuid, uuid) to authenticated, service_role;
