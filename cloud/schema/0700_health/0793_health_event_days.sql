-- The health events of animals, of one animal or of one farm's animals (see
-- public.feed_event_days): applications of the health plan that name an animal, the starts of
-- its clinical treatments and the doses marked applied. A next application and a dose not yet
-- applied are plans, not events.
create or replace function public.health_event_days(p_hacienda_id uuid, p_animal_id uuid)
returns table (animal_id uuid, table_name text, row_id text, day date, phrase text, kind text)
language plpgsql stable security invoker set search_path = ''
as $$
begin
  return query
  select t.animal_id, 'treatments'::text, t.id::text, t.fecha_aplicacion, 'la aplicación'::text,
         null::text
  from public.treatments t
  where (p_animal_id is null or t.animal_id = p_animal_id)
    and (p_hacienda_id is null or t.hacienda_id = p_hacienda_id)
    and t.animal_id is not null and t.deleted_at is null
  union all
  select t.animal_uuid, 'active_treatments', t.id::text, t.fecha_inicio,
         'el inicio del tratamiento', null
  from public.active_treatments t
  where (p_animal_id is null or t.animal_uuid = p_animal_id)
    and (p_hacienda_id is null or t.hacienda_id = p_hacienda_id)
    and t.animal_uuid is not null
  union all
  select t.animal_uuid, 'treatment_applications', d.id::text,
         (d.fecha at time zone public.farm_time_zone(t.hacienda_id))::date, 'la dosis aplicada',
         null
  from public.active_treatments t
  join public.treatment_applications d on d.treatment_id = t.id
  where (p_animal_id is null or t.animal_uuid = p_animal_id)
    and (p_hacienda_id is null or t.hacienda_id = p_hacienda_id)
    and t.animal_uuid is not null and d.aplicado;
end
$$;

revoke all on function public.health_event_days(uuid, uuid) from public, anon;
grant execute on function public.health_event_days(uuid, uuid) to authenticated, service_role;
