-- Writes a farm's whole pasture document in one transaction, so a failed step never leaves half a
-- document behind: the plan row, then pastures, assignments, history and markers, each table made
-- to hold exactly the rows given. Returns the id of the farm's plan row.
--
-- p_document: { map_id, dxf_data, potreros[], assignments[], history[], markers[] }, each item
-- with the columns of its table (dates as yyyy-mm-dd). Owner and farm come from the caller and
-- p_hacienda_id, never from the items.
-- The pasture document's save no longer rewrites the history entries it carries unchanged: a save
-- after one move wrote every earlier move again, each with its four index entries. An entry that
-- belongs to another farm or account is still refused, now by checking that each entry was either
-- written here or already this farm's. Pastures, assignments and markers are still written on
-- every save, since their updated_at is the time of the last save.
create or replace function public.save_potrero_document(p_hacienda_id uuid, p_document jsonb)
returns uuid
language plpgsql security invoker set search_path = ''
as $$
declare
  v_user constant uuid := auth.uid();
  v_now constant timestamptz := now();
  v_map uuid;
  v_ids text[];
  v_count integer;
  v_expected integer;
begin
  if v_user is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_hacienda_id is null or p_hacienda_id not in (select public.owned_hacienda_ids()) then
    raise exception 'La hacienda no es tuya' using errcode = '42501';
  end if;
  if jsonb_typeof(p_document) is distinct from 'object' then
    raise exception 'El plano de potreros no es válido' using errcode = '22023';
  end if;

  insert into public.potrero_maps as m (id, user_id, hacienda_id, name, dxf_data, updated_at)
  values (coalesce(nullif(p_document ->> 'map_id', '')::uuid, gen_random_uuid()), v_user,
          p_hacienda_id, 'default',
          case when jsonb_typeof(p_document -> 'dxf_data') = 'object' then p_document -> 'dxf_data' end,
          v_now)
  on conflict (user_id, hacienda_id, name)
  do update set dxf_data = excluded.dxf_data, updated_at = excluded.updated_at
  returning m.id into v_map;

  -- Pastures.
  select coalesce(array_agg(r.id), '{}'), count(*) into v_ids, v_expected
  from jsonb_to_recordset(coalesce(p_document -> 'potreros', '[]')) as r(id text);
  if exists (select 1 from unnest(v_ids) as i where coalesce(i, '') = '') then
    raise exception 'Un potrero del plano no tiene id' using errcode = '22023';
  end if;

  delete from public.potreros p
  where p.user_id = v_user and p.hacienda_id = p_hacienda_id and p.id <> all (v_ids);

  insert into public.potreros as p
    (id, user_id, hacienda_id, map_id, nombre, color, polygon, position, dxf_entity_ids,
     area_hectareas, updated_at)
  select r.id, v_user, p_hacienda_id, v_map, btrim(r.nombre), r.color, r.polygon, r.position,
         r.dxf_entity_ids, r.area_hectareas, v_now
  from jsonb_to_recordset(coalesce(p_document -> 'potreros', '[]')) as r(
    id text, nombre text, color text, polygon jsonb, position jsonb, dxf_entity_ids jsonb,
    area_hectareas numeric)
  on conflict (id) do update set
    map_id = excluded.map_id, nombre = excluded.nombre, color = excluded.color,
    polygon = excluded.polygon, position = excluded.position,
    dxf_entity_ids = excluded.dxf_entity_ids, area_hectareas = excluded.area_hectareas,
    updated_at = excluded.updated_at
  where p.user_id = v_user and p.hacienda_id = p_hacienda_id;
  get diagnostics v_count = row_count;
  if v_count <> v_expected then
    raise exception 'Un potrero del plano pertenece a otra hacienda' using errcode = '42501';
  end if;

  -- Assignments: only those of a pasture just written.
  delete from public.potrero_assignments a
  where a.user_id = v_user and a.hacienda_id = p_hacienda_id
    and a.id not in (
      select r.id
      from jsonb_to_recordset(coalesce(p_document -> 'assignments', '[]')) as r(id text, potrero_id text)
      where r.id is not null and r.potrero_id = any (v_ids));

  insert into public.potrero_assignments as a
    (id, user_id, hacienda_id, potrero_id, lote, fecha_entrada, fecha_rotacion_programada, notas,
     updated_at)
  select r.id, v_user, p_hacienda_id, r.potrero_id, r.lote, r.fecha_entrada,
         r.fecha_rotacion_programada, r.notas, v_now
  from jsonb_to_recordset(coalesce(p_document -> 'assignments', '[]')) as r(
    id text, potrero_id text, lote text, fecha_entrada date, fecha_rotacion_programada date,
    notas text)
  where r.potrero_id = any (v_ids)
  on conflict (id) do update set
    potrero_id = excluded.potrero_id, lote = excluded.lote,
    fecha_entrada = excluded.fecha_entrada,
    fecha_rotacion_programada = excluded.fecha_rotacion_programada, notas = excluded.notas,
    updated_at = excluded.updated_at
  where a.user_id = v_user and a.hacienda_id = p_hacienda_id;
  get diagnostics v_count = row_count;
  select count(*) into v_expected
  from jsonb_to_recordset(coalesce(p_document -> 'assignments', '[]')) as r(potrero_id text)
  where r.potrero_id = any (v_ids);
  if v_count <> v_expected then
    raise exception 'Una asignación del plano pertenece a otra hacienda' using errcode = '42501';
  end if;

  -- History: a pasture reference stays only while that pasture is in the document. New entries
  -- get increasing creation times in document order, so moves of one day keep their order.
  delete from public.potrero_rotation_history h
  where h.user_id = v_user and h.hacienda_id = p_hacienda_id
    and h.id not in (
      select r.id from jsonb_to_recordset(coalesce(p_document -> 'history', '[]')) as r(id text)
      where r.id is not null);

  -- Entries the document carries unchanged are not written again. Every entry must then be one
  -- this statement wrote or one this farm already held: an id of another farm or account is
  -- neither.
  with written as (
    insert into public.potrero_rotation_history as h
      (id, user_id, hacienda_id, lote, potrero_origen_id, potrero_destino_id, fecha,
       dias_en_potrero, created_at)
    select r.id, v_user, p_hacienda_id, r.lote,
           case when r.potrero_origen_id = any (v_ids) then r.potrero_origen_id end,
           case when r.potrero_destino_id = any (v_ids) then r.potrero_destino_id end,
           r.fecha, coalesce(r.dias_en_potrero, 0), clock_timestamp()
    from jsonb_to_recordset(coalesce(p_document -> 'history', '[]')) as r(
      id text, lote text, potrero_origen_id text, potrero_destino_id text, fecha date,
      dias_en_potrero integer)
    on conflict (id) do update set
      lote = excluded.lote, potrero_origen_id = excluded.potrero_origen_id,
      potrero_destino_id = excluded.potrero_destino_id, fecha = excluded.fecha,
      dias_en_potrero = excluded.dias_en_potrero
    where h.user_id = v_user and h.hacienda_id = p_hacienda_id
      and (h.lote, h.potrero_origen_id, h.potrero_destino_id, h.fecha, h.dias_en_potrero)
          is distinct from (excluded.lote, excluded.potrero_origen_id,
                            excluded.potrero_destino_id, excluded.fecha, excluded.dias_en_potrero)
    returning h.id
  )
  select count(*) into v_count
  from jsonb_to_recordset(coalesce(p_document -> 'history', '[]')) as r(id text)
  where r.id in (select w.id from written w)
     or exists (select 1 from public.potrero_rotation_history o
                where o.id = r.id and o.user_id = v_user and o.hacienda_id = p_hacienda_id);
  if v_count <> jsonb_array_length(coalesce(p_document -> 'history', '[]')) then
    raise exception 'Una rotación del plano pertenece a otra hacienda' using errcode = '42501';
  end if;

  -- Markers, keyed by user, farm and id.
  delete from public.potrero_markers k
  where k.user_id = v_user and k.hacienda_id = p_hacienda_id
    and k.id not in (
      select r.id from jsonb_to_recordset(coalesce(p_document -> 'markers', '[]')) as r(id text)
      where r.id is not null);

  insert into public.potrero_markers as k
    (id, user_id, hacienda_id, titulo, descripcion, icono, tipo, estado, fecha, position,
     created_at, updated_at)
  select r.id, v_user, p_hacienda_id, btrim(r.titulo), r.descripcion, r.icono, r.tipo, r.estado,
         r.fecha, r.position, coalesce(r.created_at, v_now), v_now
  from jsonb_to_recordset(coalesce(p_document -> 'markers', '[]')) as r(
    id text, titulo text, descripcion text, icono text, tipo text, estado text, fecha date,
    position jsonb, created_at timestamptz)
  on conflict (user_id, hacienda_id, id) do update set
    titulo = excluded.titulo, descripcion = excluded.descripcion, icono = excluded.icono,
    tipo = excluded.tipo, estado = excluded.estado, fecha = excluded.fecha,
    position = excluded.position, updated_at = excluded.updated_at;

  return v_map;
end
$$;

revoke all on function public.save_potrero_document(uuid, jsonb) from public, anon;
grant execute on function public.save_potrero_document(uuid, jsonb) to authenticated, service_role;
