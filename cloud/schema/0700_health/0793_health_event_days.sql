-- The health events of animals, of the given animals (see
-- public.feed_event_days): applications of the health plan that name an animal, the starts of
-- its clinical treatments and the doses marked applied. A next application and a dose not yet
-- applied are plans, not events.
create or replace function public.health_event_days(p_animal_ids uuid[])
returns table (animal_id uuid, table_name text, row_id text, day date, phrase text, kind text)
language plpgsql stable security invoker set search_path = ''
as $$
begin
  return query
  select t.animal_id, 'treatments'::text, t.id::text, t.fecha_aplicacion, 'la aplicación'::text,
         null::text
  from public.treatments t
  where t.animal_id = any (p_animal_ids)
    and t.animal_id is not null and t.deleted_at is null
  union all
  select t.animal_uuid, 'active_treatments', t.id::text, t.fecha_inicio,
         'el inicio del tratamiento', null
  from public.active_treatments t
  where t.animal_uuid = any (p_animal_ids)
    and t.animal_uuid is not null
  union all
  select t.animal_uuid, 'treatment_applications', d.id::text,
         (d.fecha at time zone public.farm_time_zone(t.hacienda_id))::date, 'la dosis aplicada',
         null
  from public.active_treatments t
  join public.treatment_applications d on d.treatment_id = t.id
  where t.animal_uuid = any (p_animal_ids)
    and t.animal_uuid is not null and d.aplicado;
end
$$;

revoke all on function public.health_event_days(uuid[]) from public, anon;
grant execute on function public.health_event_days(uuid[]) to authenticated, service_role;
