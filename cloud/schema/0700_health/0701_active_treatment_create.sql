-- A new treatment and its doses, stored together or not at all. The page builds the schedule
-- (it knows the farm's local clock) and sends the instants; the owner is the caller, the farm
-- and the animal must be the caller's. Answers the stored row with its doses embedded, in the
-- shape of `select *, treatment_applications (*)`.
create or replace function public.active_treatment_create(p_treatment jsonb, p_doses timestamptz[])
returns jsonb
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_farm uuid;
  v_animal uuid;
  v_row public.active_treatments;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_treatment is null or jsonb_typeof(p_treatment) <> 'object' then
    raise exception 'Faltan los datos del tratamiento' using errcode = '22023';
  end if;
  v_farm := nullif(p_treatment ->> 'hacienda_id', '')::uuid;
  if v_farm is null then
    raise exception 'Selecciona una hacienda antes de registrar el tratamiento'
      using errcode = '23502';
  end if;
  if not exists (select 1 from public.haciendas h
                 where h.id = v_farm and h.user_id = v_uid
                   and h.id in (select public.owned_hacienda_ids())) then
    raise exception 'No autorizado: la hacienda no pertenece a tu cuenta' using errcode = '42501';
  end if;
  v_animal := nullif(p_treatment ->> 'animal_uuid', '')::uuid;
  if v_animal is not null
     and not exists (select 1 from public.animals a where a.id = v_animal and a.user_id = v_uid) then
    raise exception 'No autorizado: el animal no pertenece a tu cuenta' using errcode = '42501';
  end if;
  if nullif(p_treatment ->> 'fecha_inicio', '') is null then
    raise exception 'La fecha de inicio es obligatoria' using errcode = '23502';
  end if;

  insert into public.active_treatments (
    user_id, hacienda_id, animal_id, animal_uuid, animal_type, lote, diagnostico, descripcion,
    fecha_inicio, duracion_dias, estado, medicamentos, responsible, updated_at)
  values (
    v_uid, v_farm,
    coalesce(p_treatment ->> 'animal_id', ''),
    v_animal,
    coalesce(p_treatment ->> 'animal_type', 'Vacuno'),
    coalesce(p_treatment ->> 'lote', ''),
    coalesce(p_treatment ->> 'diagnostico', ''),
    nullif(p_treatment ->> 'descripcion', ''),
    (p_treatment ->> 'fecha_inicio')::date,
    coalesce((p_treatment ->> 'duracion_dias')::integer, 1),
    coalesce(p_treatment ->> 'estado', 'activo'),
    coalesce(p_treatment -> 'medicamentos', '[]'::jsonb),
    nullif(p_treatment ->> 'responsible', ''),
    now())
  returning * into v_row;

  -- A null instant fails the whole call, so no treatment is left without its schedule.
  insert into public.treatment_applications (treatment_id, fecha, aplicado)
  select v_row.id, d.fecha, false
  from unnest(coalesce(p_doses, array[]::timestamptz[])) as d (fecha);

  return to_jsonb(v_row) || jsonb_build_object(
    'treatment_applications',
    coalesce((select jsonb_agg(to_jsonb(a) order by a.fecha)
              from public.treatment_applications a where a.treatment_id = v_row.id),
             '[]'::jsonb));
end
$$;

revoke all on function public.active_treatment_create(jsonb, timestamptz[]) from public, anon;
grant execute on function public.active_treatment_create(jsonb, timestamptz[]) to authenticated, service_role;
