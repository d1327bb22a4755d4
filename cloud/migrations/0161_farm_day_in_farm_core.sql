-- The farm's own day where the farm core stamps or counts days (see 0160_farm_time_zone.sql).

-- Changed: the 'lote_change' events carry the farm's today, not the server's.
create or replace function public.move_animals_to_lote(
  p_animal_ids uuid[], p_lote_id uuid, p_hacienda_id uuid default null
) returns integer
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_ids uuid[];
  v_found integer;
  v_name text;
  v_moved integer;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  select coalesce(array_agg(distinct x), '{}') into v_ids
  from unnest(coalesce(p_animal_ids, '{}')) as x where x is not null;
  if cardinality(v_ids) = 0 then
    return 0;
  end if;
  if cardinality(v_ids) > 50000 then
    raise exception 'Demasiados animales en una sola operación (máximo 50000)'
      using errcode = '54000';
  end if;
  if p_hacienda_id is not null
     and not exists (select 1 from public.haciendas
                     where id = p_hacienda_id and user_id = v_uid and deleted_at is null) then
    raise exception 'La hacienda indicada no existe' using errcode = '42501';
  end if;
  if p_lote_id is not null then
    select nombre into v_name from public.lotes
    where id = p_lote_id and user_id = v_uid and hacienda_id is not distinct from p_hacienda_id;
    if not found then
      raise exception 'El lote indicado ya no existe' using errcode = '23503';
    end if;
  end if;

  select count(*) into v_found from (
    select 1 from public.animals
    where id = any (v_ids) and user_id = v_uid and deleted_at is null
      and hacienda_id is not distinct from p_hacienda_id
    for update
  ) locked;
  if v_found <> cardinality(v_ids) then
    raise exception 'Uno o más animales no pertenecen a esta hacienda' using errcode = '42501';
  end if;

  with moved as (
    update public.animals
    set current_lote_id = p_lote_id, updated_at = now()
    where id = any (v_ids) and current_lote_id is distinct from p_lote_id
    returning id
  )
  insert into public.animal_events
    (user_id, hacienda_id, animal_id, event_type, occurred_at, source_module, payload)
  select v_uid, p_hacienda_id, moved.id, 'lote_change', public.farm_today(p_hacienda_id),
         'inventory', jsonb_build_object('to_lote', v_name, 'bulk', true)
  from moved;
  get diagnostics v_moved = row_count;
  return v_moved;
end
$$;

-- Changed: the days left in the trash count from the farm's day of its deletion to its today.
create or replace function public.list_hacienda_trash()
returns table (hacienda_id uuid, nombre text, deleted_at timestamptz, row_count bigint,
               days_remaining integer)
language plpgsql security definer set search_path = ''
as $$
declare
  v_farm record;
  v_counts jsonb;
begin
  perform public.refuse_device_session();
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  perform public.purge_expired_haciendas();
  for v_farm in
    select h.id, h.nombre, h.deleted_at from public.haciendas h
    where h.user_id = auth.uid() and h.deleted_at is not null
    order by h.deleted_at desc
  loop
    v_counts := public.hacienda_row_counts(v_farm.id, v_farm.deleted_at);
    hacienda_id := v_farm.id;
    nombre := v_farm.nombre;
    deleted_at := v_farm.deleted_at;
    row_count := coalesce((select sum(value::bigint) from jsonb_each_text(v_counts)), 0);
    days_remaining := 30 - (public.farm_today(v_farm.id)
                            - public.farm_day(v_farm.id, v_farm.deleted_at));
    return next;
  end loop;
end
$$;
