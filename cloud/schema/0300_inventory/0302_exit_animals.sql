-- Takes active animals of a farm out of the herd by sale ('vendido') or death ('muerto'):
-- their status, date and metadata; 'Salida' or 'Muerte' movements grouped by owner, lot, kind
-- and sex; one 'sale' or 'death' event per animal; a death record per animal that died.
create or replace function public.exit_animals(
  p_animal_ids uuid[],
  p_hacienda_id uuid,
  p_exit_type text,
  p_exit_date text,
  p_metadata jsonb default '{}'::jsonb,
  p_owner_override text default null
) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_ids uuid[];
  v_date date;
  v_meta jsonb := case when jsonb_typeof(p_metadata) = 'object' then p_metadata else '{}'::jsonb end;
  v_override text := nullif(btrim(coalesce(p_owner_override, '')), '');
  v_buyer text;
  v_reason text;
  v_notes text;
  v_action text;
  v_exited jsonb;
  v_count integer;
begin
  perform public.inventory_require_farm(p_hacienda_id);
  if p_exit_type is null or p_exit_type not in ('vendido', 'muerto') then
    raise exception 'El tipo de salida debe ser "vendido" o "muerto".' using errcode = '22023';
  end if;
  v_date := public.inventory_parse_date(p_exit_date, 'salida');
  v_ids := public.inventory_distinct_ids(p_animal_ids);
  if cardinality(v_ids) = 0 then
    return jsonb_build_object('exited', 0, 'exit_type', p_exit_type);
  end if;
  perform public.inventory_lock_active_animals(v_ids, p_hacienda_id);

  v_buyer := nullif(btrim(coalesce(v_meta ->> 'buyer_name', '')), '');
  v_reason := nullif(btrim(coalesce(v_meta ->> 'reason', '')), '');
  v_notes := nullif(btrim(coalesce(v_meta ->> 'notes', '')), '');
  v_action := case p_exit_type when 'vendido' then 'Salida' else 'Muerte' end;

  with gone as (
    update public.animals
    set status = p_exit_type, exit_date = v_date, exit_metadata = v_meta, updated_at = now()
    where id = any (v_ids)
    returning id, animal_type, sex, current_lote, owner
  )
  select coalesce(jsonb_agg(to_jsonb(gone)), '[]'::jsonb) into v_exited from gone;
  v_count := jsonb_array_length(v_exited);

  insert into public.inventory_movements
    (user_id, hacienda_id, date, action, quantity, lote, owner, animal_type, sex, observation)
  select v_uid, p_hacienda_id, v_date, v_action, count(*), g.lote, g.owner, g.type_label,
         g.sex_label,
         case p_exit_type
           when 'vendido' then 'Venta — ' || public.inventory_count_text(count(*))
                               || coalesce(' · comprador: ' || v_buyer, '')
           else 'Baja por muerte — ' || public.inventory_count_text(count(*))
                || coalesce(' · causa: ' || v_reason, '')
         end || coalesce('. ' || v_notes, '')
  from (
    select coalesce(v_override, nullif(btrim(coalesce(a ->> 'owner', '')), ''), 'Propias') as owner,
           coalesce(nullif(btrim(coalesce(a ->> 'current_lote', '')), ''), 'General') as lote,
           public.inventory_type_label(a ->> 'animal_type', a ->> 'sex') as type_label,
           public.inventory_sex_label(a ->> 'sex') as sex_label
    from jsonb_array_elements(v_exited) a
  ) g
  group by g.owner, g.lote, g.type_label, g.sex_label
  order by g.owner, g.lote, g.type_label, g.sex_label;

  insert into public.animal_events
    (user_id, hacienda_id, animal_id, event_type, occurred_at, source_module, payload, notes)
  select v_uid, p_hacienda_id, (a ->> 'id')::uuid,
         case p_exit_type when 'vendido' then 'sale' else 'death' end,
         v_date, 'inventory',
         case p_exit_type
           when 'vendido' then jsonb_build_object('buyer', v_buyer)
           else jsonb_build_object('cause', v_reason)
         end || jsonb_build_object('notes', v_notes,
                                   'owner', coalesce(v_override,
                                                     nullif(btrim(coalesce(a ->> 'owner', '')), ''),
                                                     'Propias')),
         v_notes
  from jsonb_array_elements(v_exited) a;

  if p_exit_type = 'muerto' then
    insert into public.animal_deaths (user_id, hacienda_id, animal_id, date, cause, notes)
    select v_uid, p_hacienda_id, (a ->> 'id')::uuid, v_date, v_reason, v_notes
    from jsonb_array_elements(v_exited) a;
  end if;

  return jsonb_build_object('exited', v_count, 'exit_type', p_exit_type);
end
$$;

revoke all on function public.exit_animals(uuid[], uuid, text, text, jsonb, text) from public, anon;
grant execute on function public.exit_animals(uuid[], uuid, text, text, jsonb, text) to authenticated, service_role;
