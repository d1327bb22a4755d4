-- Moves animals of one farm into one of its lots (or out of any lot) and records a
-- 'lote_change' event for each animal that changed lot. Animals already in the lot are
-- left alone, so a repeated call records nothing twice. Returns the number moved.
-- A move without a date takes the farm's today, not the server's.
create or replace function public.move_animals_to_lote(
  p_animal_ids uuid[],
  p_lote_id uuid,
  p_hacienda_id uuid default null,
  p_date date default null,
  p_source_module text default 'inventory'
) returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_ids uuid[];
  v_found integer;
  v_name text;
  v_to text;
  v_date date;
  v_source text := coalesce(p_source_module, 'inventory');
  v_moved jsonb;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if v_source not in ('inventory', 'ficha') then
    raise exception 'El origen del cambio de lote debe ser inventory o ficha.' using errcode = '22023';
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
  if (p_hacienda_id is not null
      and not exists (select 1 from public.haciendas h
                      where h.id = p_hacienda_id and h.user_id = v_uid and h.deleted_at is null
                        and h.id in (select public.owned_hacienda_ids())))
     or (p_hacienda_id is null and auth.device_id() is not null) then
    raise exception 'La hacienda indicada no existe' using errcode = '42501';
  end if;
  v_date := coalesce(p_date, public.farm_today(p_hacienda_id));
  if p_lote_id is not null then
    select l.nombre into v_name from public.lotes l
    where l.id = p_lote_id and l.user_id = v_uid and l.hacienda_id is not distinct from p_hacienda_id;
    if not found then
      raise exception 'El lote indicado ya no existe' using errcode = '23503';
    end if;
  end if;
  v_to := coalesce(nullif(btrim(coalesce(v_name, '')), ''), 'General');

  select count(*) into v_found from (
    select 1 from public.animals a
    where a.id = any (v_ids) and a.user_id = v_uid and a.deleted_at is null
      and a.hacienda_id is not distinct from p_hacienda_id
    order by a.id
    for update
  ) locked;
  if v_found <> cardinality(v_ids) then
    raise exception 'Uno o más animales no pertenecen a esta hacienda' using errcode = '42501';
  end if;

  with before as (
    select a.id, a.animal_type, a.sex, a.status, a.owner, a.current_lote
    from public.animals a
    where a.id = any (v_ids) and a.current_lote_id is distinct from p_lote_id
  ), moved as (
    update public.animals a
    set current_lote_id = p_lote_id, updated_at = now()
    from before b
    where a.id = b.id
    returning a.id, b.animal_type, b.sex, b.status, b.owner, b.current_lote as from_name
  )
  select coalesce(jsonb_agg(to_jsonb(moved)), '[]'::jsonb) into v_moved from moved;

  if v_source = 'ficha' then
    insert into public.animal_events
      (user_id, hacienda_id, animal_id, event_type, occurred_at, source_module, payload)
    select v_uid, p_hacienda_id, (m ->> 'id')::uuid, 'potrero_change',
           to_char(v_date, 'YYYY-MM-DD'), 'ficha',
           jsonb_build_object('from_lote', m ->> 'from_name', 'to_lote', v_name)
    from jsonb_array_elements(v_moved) m;
  else
    insert into public.animal_events
      (user_id, hacienda_id, animal_id, event_type, occurred_at, source_module, payload)
    select v_uid, p_hacienda_id, (m ->> 'id')::uuid, 'lote_change',
           to_char(v_date, 'YYYY-MM-DD'), 'inventory',
           jsonb_build_object('to_lote', v_name, 'bulk', true)
    from jsonb_array_elements(v_moved) m;
  end if;

  -- The ledger counts the farm's active animals only; animals without a farm have no ledger.
  if p_hacienda_id is not null then
    with legs as (
      select coalesce(nullif(btrim(coalesce(m ->> 'owner', '')), ''), 'Propias') as owner,
             coalesce(nullif(btrim(coalesce(m ->> 'from_name', '')), ''), 'General') as from_lote,
             public.inventory_type_label(m ->> 'animal_type', m ->> 'sex') as type_label,
             public.inventory_sex_label(m ->> 'sex') as sex_label
      from jsonb_array_elements(v_moved) m
      where m ->> 'status' = 'activo'
        and coalesce(nullif(btrim(coalesce(m ->> 'from_name', '')), ''), 'General') <> v_to
    )
    insert into public.inventory_movements
      (user_id, hacienda_id, date, action, quantity, lote, owner, animal_type, sex, observation)
    select v_uid, p_hacienda_id, v_date, g.action, count(*), g.lote, g.owner, g.type_label,
           g.sex_label, g.observation
    from (
      select 1 as half, 'Traslado (Salida)' as action, l.from_lote as lote, l.owner,
             l.type_label, l.sex_label, 'Traslado hacia ' || v_to as observation
      from legs l
      union all
      select 2, 'Traslado (Entrada)', v_to, l.owner, l.type_label, l.sex_label,
             'Traslado desde ' || l.from_lote
      from legs l
    ) g
    group by g.half, g.action, g.lote, g.owner, g.type_label, g.sex_label, g.observation
    order by g.owner, g.type_label, g.sex_label, g.half;
  end if;

  return jsonb_array_length(v_moved);
end
$$;

revoke all on function public.move_animals_to_lote(uuid[], uuid, uuid, date, text) from public, anon;
grant execute on function public.move_animals_to_lote(uuid[], uuid, uuid, date, text) to authenticated, service_role;
