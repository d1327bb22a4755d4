-- Moves active animals to another of the caller's farms, into one of its lots or none:
-- 'Traslado (Salida)' in the farm they leave, 'Traslado (Entrada)' in the farm they reach,
-- grouped by owner, lot, kind and sex, and one 'hacienda_transfer' event per animal.
create or replace function public.transfer_animals_between_haciendas(
  p_animal_ids uuid[],
  p_from_hacienda_id uuid,
  p_to_hacienda_id uuid,
  p_to_lote_id uuid default null,
  p_reason text default null,
  p_notes text default null,
  p_transfer_date text default null
) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_ids uuid[];
  v_date date;
  v_from_name text;
  v_to_name text;
  v_lote_name text;
  v_reason text := nullif(btrim(coalesce(p_reason, '')), '');
  v_notes text := nullif(btrim(coalesce(p_notes, '')), '');
  v_moved jsonb;
  v_count integer;
begin
  v_from_name := public.inventory_require_farm(p_from_hacienda_id);
  v_to_name := public.inventory_require_farm(p_to_hacienda_id);
  if p_from_hacienda_id = p_to_hacienda_id then
    raise exception 'La finca de destino debe ser otra que la de origen.' using errcode = '22023';
  end if;
  if p_to_lote_id is not null then
    select l.nombre into v_lote_name from public.lotes l
    where l.id = p_to_lote_id and l.user_id = v_uid and l.hacienda_id = p_to_hacienda_id;
    if not found then
      raise exception 'El lote indicado no pertenece a la finca de destino.' using errcode = '42501';
    end if;
  end if;
  v_date := public.inventory_parse_date(p_transfer_date, 'traslado');
  v_ids := public.inventory_distinct_ids(p_animal_ids);
  if cardinality(v_ids) = 0 then
    return jsonb_build_object('animals_transferred', 0, 'to_hacienda', v_to_name,
                              'from_hacienda', v_from_name);
  end if;
  perform public.inventory_lock_active_animals(v_ids, p_from_hacienda_id);

  with before as (
    select id, animal_type, sex, current_lote, owner from public.animals where id = any (v_ids)
  ), moved as (
    update public.animals a
    set hacienda_id = p_to_hacienda_id, current_lote_id = p_to_lote_id,
        current_lote = v_lote_name, updated_at = now()
    from before b
    where a.id = b.id
    returning a.id, b.animal_type, b.sex, b.current_lote as from_lote, b.owner
  )
  select coalesce(jsonb_agg(to_jsonb(moved)), '[]'::jsonb) into v_moved from moved;
  v_count := jsonb_array_length(v_moved);

  insert into public.inventory_movements
    (user_id, hacienda_id, date, action, quantity, lote, owner, animal_type, sex, observation)
  select v_uid, g.farm, v_date, g.action, count(*), g.lote, g.owner, g.type_label, g.sex_label,
         g.observation || coalesce('. ' || v_reason, '')
  from (
    select p_from_hacienda_id as farm, 'Traslado (Salida)' as action,
           coalesce(nullif(btrim(coalesce(a ->> 'from_lote', '')), ''), 'General') as lote,
           coalesce(nullif(btrim(coalesce(a ->> 'owner', '')), ''), 'Propias') as owner,
           public.inventory_type_label(a ->> 'animal_type', a ->> 'sex') as type_label,
           public.inventory_sex_label(a ->> 'sex') as sex_label,
           'Traslado a ' || v_to_name as observation
    from jsonb_array_elements(v_moved) a
    union all
    select p_to_hacienda_id, 'Traslado (Entrada)',
           coalesce(v_lote_name, 'General'),
           coalesce(nullif(btrim(coalesce(a ->> 'owner', '')), ''), 'Propias'),
           public.inventory_type_label(a ->> 'animal_type', a ->> 'sex'),
           public.inventory_sex_label(a ->> 'sex'),
           'Traslado desde ' || v_from_name
    from jsonb_array_elements(v_moved) a
  ) g
  group by g.farm, g.action, g.lote, g.owner, g.type_label, g.sex_label, g.observation
  order by g.action desc, g.owner, g.lote, g.type_label, g.sex_label;

  insert into public.animal_events
    (user_id, hacienda_id, animal_id, event_type, occurred_at, source_module, payload, notes)
  select v_uid, p_to_hacienda_id, (a ->> 'id')::uuid, 'hacienda_transfer', v_date, 'inventory',
         jsonb_build_object('from_hacienda_id', p_from_hacienda_id, 'from_hacienda', v_from_name,
                            'to_hacienda_id', p_to_hacienda_id, 'to_hacienda', v_to_name,
                            'from_lote', a ->> 'from_lote', 'to_lote', v_lote_name,
                            'reason', v_reason),
         v_notes
  from jsonb_array_elements(v_moved) a;

  return jsonb_build_object('animals_transferred', v_count, 'to_hacienda', v_to_name,
                            'from_hacienda', v_from_name, 'transfer_date', v_date);
end
$$;

revoke all on function public.transfer_animals_between_haciendas(uuid[], uuid, uuid, uuid, text, text, text) from public, anon;
grant execute on function public.transfer_animals_between_haciendas(uuid[], uuid, uuid, uuid, text, text, text) to authenticated, service_role;
