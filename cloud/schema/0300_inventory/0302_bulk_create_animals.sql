-- Creates animals of one farm from rows that may carry any column of animals but the account,
-- the farm and the profile stamp. With p_register_entry it also records their entry: one
-- 'inventory_in' event per animal and 'Entrada' movements grouped by lot, kind and sex.
-- A herd entry's feed note may start with the words of the screen that made it ("Entrada (carga
-- preñez)" for the bulk pregnancy load) instead of "Entrada": p_entry's event_note_prefix.
-- Otherwise as in 0301_herd_ledger_functions.sql.
-- The entry's events and movements carry the farm's today.
create or replace function public.bulk_create_animals(
  p_rows jsonb,
  p_hacienda_id uuid,
  p_owner text default null,
  p_register_entry boolean default false,
  p_entry jsonb default null
) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_owner text := nullif(btrim(coalesce(p_owner, '')), '');
  v_entry jsonb := case when jsonb_typeof(p_entry) = 'object' then p_entry else '{}'::jsonb end;
  v_entry_lote text;
  v_ledger_owner text;
  v_observation text;
  v_payload jsonb;
  v_note_prefix text;
  v_rows public.animals[];
  v_code text;
  v_created jsonb;
  v_count integer;
  v_today date;
begin
  perform public.inventory_require_farm(p_hacienda_id);
  v_today := public.farm_today(p_hacienda_id);
  if p_rows is null or jsonb_typeof(p_rows) <> 'array' then
    raise exception 'Las filas de animales deben ser una lista.' using errcode = '22023';
  end if;
  if jsonb_array_length(p_rows) = 0 then
    return jsonb_build_object('created', '[]'::jsonb, 'count', 0);
  end if;
  if jsonb_array_length(p_rows) > 50000 then
    raise exception 'Demasiados animales en una sola operación (máximo 50000).' using errcode = '54000';
  end if;
  if exists (select 1 from jsonb_array_elements(p_rows) r where jsonb_typeof(r) <> 'object') then
    raise exception 'Cada fila de animal debe ser un objeto.' using errcode = '22023';
  end if;
  if char_length(coalesce(v_owner, '')) > 200 then
    raise exception 'El nombre del dueño no puede superar 200 caracteres.' using errcode = '22001';
  end if;

  -- Absent and null keys take the column defaults; the account, farm and stamp are ours.
  select array_agg(
           jsonb_populate_record(
             jsonb_populate_record(null::public.animals,
               jsonb_build_object('id', gen_random_uuid(), 'user_id', v_uid,
                                  'hacienda_id', p_hacienda_id, 'animal_type', 'vacuno',
                                  'sex', 'desconocido', 'status', 'activo',
                                  'owner', v_owner,
                                  'created_by_profile_id', public.unlocked_profile_id(),
                                  'created_at', now(), 'updated_at', now())),
             jsonb_strip_nulls(r) - 'user_id' - 'hacienda_id' - 'created_by_profile_id'
               - 'deleted_at' - 'created_at' - 'updated_at'
               - case when v_owner is null then '' else 'owner' end)
           order by ord)
    into v_rows
  from jsonb_array_elements(p_rows) with ordinality as t (r, ord);

  select (x).code into v_code from unnest(v_rows) x
  where (x).code is null or btrim((x).code) = '' limit 1;
  if found then
    raise exception 'Cada animal necesita un código.' using errcode = '23514';
  end if;
  select (x).code into v_code from unnest(v_rows) x where char_length((x).code) > 100 limit 1;
  if found then
    raise exception 'El código % supera 100 caracteres.', left(v_code, 20) || '…' using errcode = '22001';
  end if;
  select (x).current_lote into v_code from unnest(v_rows) x
  where char_length(coalesce((x).current_lote, '')) > 100 limit 1;
  if found then
    raise exception 'El nombre del lote no puede superar 100 caracteres.' using errcode = '22001';
  end if;
  if exists (select 1 from unnest(v_rows) x
             where (x).current_lote_id is not null
               and not exists (select 1 from public.lotes l
                               where l.id = (x).current_lote_id and l.user_id = v_uid
                                 and l.hacienda_id = p_hacienda_id)) then
    raise exception 'El lote indicado no pertenece a esta hacienda.' using errcode = '42501';
  end if;
  if exists (select 1 from unnest(v_rows) x
             where (x).id in (select a.id from public.animals a)) then
    raise exception 'Uno de los animales ya está registrado.' using errcode = '42501';
  end if;

  -- Codes are checked under a per-account lock, so two batches cannot both take one code.
  perform pg_advisory_xact_lock(hashtextextended('animal-codes:' || v_uid::text, 0));
  select (x).code into v_code from unnest(v_rows) x
  group by (x).code having count(*) > 1 limit 1;
  if not found then
    select (x).code into v_code from unnest(v_rows) x
    where exists (select 1 from public.animals a
                  where a.user_id = v_uid and a.deleted_at is null and a.code = (x).code)
    limit 1;
  end if;
  if v_code is not null then
    raise exception 'Ya existe un animal con el código %', v_code using errcode = '23505';
  end if;

  -- The lot trigger settles each animal's lot name, so the ledger reads it back from here.
  with ins as (
    insert into public.animals
    select (v_rows[i]).* from generate_subscripts(v_rows, 1) as i order by i
    returning id, code, animal_type, sex, current_lote
  )
  select coalesce(jsonb_agg(jsonb_build_object('id', ins.id, 'code', ins.code,
                                               'animal_type', ins.animal_type, 'sex', ins.sex,
                                               'current_lote', ins.current_lote)
                            order by i), '[]'::jsonb)
    into v_created
  from ins join generate_subscripts(v_rows, 1) as i on (v_rows[i]).id = ins.id;
  v_count := jsonb_array_length(v_created);

  if coalesce(p_register_entry, false) then
    v_entry_lote := coalesce(nullif(btrim(coalesce(v_entry ->> 'lote', '')), ''), 'General');
    v_ledger_owner := coalesce(v_owner, 'Propias');
    v_observation := coalesce(nullif(btrim(coalesce(v_entry ->> 'observation', '')), ''),
                              'Entrada — ' || public.inventory_count_text(v_count));
    v_payload := case when jsonb_typeof(v_entry -> 'payload') = 'object'
                      then v_entry -> 'payload' else '{}'::jsonb end;
    v_note_prefix := coalesce(nullif(btrim(coalesce(v_entry ->> 'event_note_prefix', '')), ''),
                              'Entrada');
    if char_length(v_note_prefix) > 200 then
      raise exception 'La nota de la entrada no puede superar 200 caracteres.' using errcode = '22001';
    end if;

    insert into public.animal_events
      (user_id, hacienda_id, animal_id, event_type, occurred_at, source_module, payload, notes)
    select v_uid, p_hacienda_id, (c ->> 'id')::uuid, 'inventory_in', v_today, 'inventory',
           jsonb_build_object('lote', coalesce(nullif(btrim(coalesce(c ->> 'current_lote', '')), ''),
                                               v_entry_lote),
                              'owner', v_ledger_owner, 'bulk_entry', true) || v_payload,
           v_note_prefix || ' — ' || (c ->> 'id')
    from jsonb_array_elements(v_created) with ordinality as e (c, ord)
    order by ord;

    insert into public.inventory_movements
      (user_id, hacienda_id, date, action, quantity, lote, owner, animal_type, sex, observation)
    select v_uid, p_hacienda_id, v_today, 'Entrada', count(*), g.lote, v_ledger_owner,
           g.type_label, g.sex_label, v_observation
    from (
      select coalesce(nullif(btrim(coalesce(c ->> 'current_lote', '')), ''), v_entry_lote) as lote,
             public.inventory_type_label(c ->> 'animal_type', c ->> 'sex') as type_label,
             public.inventory_sex_label(c ->> 'sex') as sex_label,
             ord
      from jsonb_array_elements(v_created) with ordinality as e (c, ord)
    ) g
    group by g.lote, g.type_label, g.sex_label
    order by min(g.ord);
  end if;

  return jsonb_build_object(
    'created', (select jsonb_agg(jsonb_build_object('id', c -> 'id', 'code', c -> 'code') order by ord)
                from jsonb_array_elements(v_created) with ordinality as e (c, ord)),
    'count', v_count);
end
$$;

revoke all on function public.bulk_create_animals(jsonb, uuid, text, boolean, jsonb) from public, anon;
grant execute on function public.bulk_create_animals(jsonb, uuid, text, boolean, jsonb) to authenticated, service_role;
