-- Entries, exits and transfers of individual animals. Each one changes the animals and writes
-- its ledger movements and feed events in one transaction, so the ledger never disagrees with
-- the animal records. They run as their owner, so every id they are given is checked here.

-- The ledger's words for an animal's kind and sex, the same as the page's, so that entries and
-- exits of the same animals meet under the same labels.
create function public.inventory_type_label(p_species text, p_sex text) returns text
language sql immutable set search_path = ''
as $$
  select case
    when p_species = 'bufalo' then case when p_sex = 'macho' then 'Búfalo' else 'Búfala' end
    else case when p_sex = 'macho' then 'Toro' else 'Vaca' end
  end
$$;

create function public.inventory_sex_label(p_sex text) returns text
language sql immutable set search_path = ''
as $$
  select case p_sex when 'macho' then 'Macho' when 'hembra' then 'Hembra' else 'Mixto' end
$$;

-- "{n} animal" or "{n} animales".
create function public.inventory_count_text(p_count bigint) returns text
language sql immutable set search_path = ''
as $$
  select p_count::text || ' animal' || case when p_count = 1 then '' else 'es' end
$$;

-- The signed-in caller; refused without one.
create function public.inventory_caller() returns uuid
language plpgsql stable set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception 'No hay una sesión iniciada.' using errcode = '42501';
  end if;
  return auth.uid();
end
$$;

-- A farm the caller may work in (theirs, not in the trash); refused otherwise.
create function public.inventory_require_farm(p_hacienda_id uuid) returns text
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_name text;
begin
  select h.nombre into v_name from public.haciendas h
  where h.id = p_hacienda_id and h.user_id = auth.uid()
    and h.id in (select public.owned_hacienda_ids());
  if not found then
    raise exception 'No tienes acceso a esa hacienda.' using errcode = '42501';
  end if;
  return v_name;
end
$$;

-- A yyyy-mm-dd date as sent by the page; empty means the caller forgot it.
create function public.inventory_parse_date(p_text text, p_what text) returns date
language plpgsql immutable set search_path = ''
as $$
begin
  if p_text is null or btrim(p_text) = '' then
    raise exception 'La fecha de % es obligatoria.', p_what using errcode = '22023';
  end if;
  if btrim(p_text) !~ '^\d{4}-\d{2}-\d{2}$' then
    raise exception 'La fecha de % no es válida: %', p_what, left(p_text, 40) using errcode = '22007';
  end if;
  return btrim(p_text)::date;
exception
  when datetime_field_overflow or invalid_datetime_format then
    raise exception 'La fecha de % no es válida: %', p_what, left(p_text, 40) using errcode = '22007';
end
$$;

-- Distinct ids of a call, refused when there are too many for one operation.
create function public.inventory_distinct_ids(p_ids uuid[]) returns uuid[]
language plpgsql immutable set search_path = ''
as $$
declare
  v_ids uuid[];
begin
  select coalesce(array_agg(distinct x), '{}') into v_ids
  from unnest(coalesce(p_ids, '{}')) as x where x is not null;
  if cardinality(v_ids) > 50000 then
    raise exception 'Demasiados animales en una sola operación (máximo 50000).' using errcode = '54000';
  end if;
  return v_ids;
end
$$;

-- Locks the listed animals and refuses unless every one is a live, active animal of the farm.
create function public.inventory_lock_active_animals(p_ids uuid[], p_hacienda_id uuid) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_found integer;
begin
  select count(*) into v_found from (
    select 1 from public.animals
    where id = any (p_ids) and user_id = auth.uid() and hacienda_id = p_hacienda_id
      and deleted_at is null and status = 'activo'
    order by id
    for update
  ) locked;
  if v_found <> cardinality(p_ids) then
    raise exception 'Uno o más animales no están activos en esta hacienda.' using errcode = '42501';
  end if;
end
$$;

-- The next free number for a temporary ear tag: one above the largest of the caller's
-- "TEMP-<digits>" codes on any farm, compared as numbers (TEMP-10000 is above TEMP-9999).
create function public.next_temp_animal_number() returns bigint
language sql stable security definer set search_path = ''
as $$
  select coalesce(max(least(n.value, 999999999999998)), 0) + 1
  from public.animals a
  cross join lateral (select substring(a.code from 'TEMP-([0-9]{1,15})')::bigint as value) n
  where a.user_id = auth.uid() and a.code ilike 'TEMP-%' and n.value is not null
$$;

-- Creates animals of one farm from rows that may carry any column of animals but the account,
-- the farm and the profile stamp. With p_register_entry it also records their entry: one
-- 'inventory_in' event per animal and 'Entrada' movements grouped by lot, kind and sex.
create function public.bulk_create_animals(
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
  v_rows public.animals[];
  v_code text;
  v_created jsonb;
  v_count integer;
begin
  perform public.inventory_require_farm(p_hacienda_id);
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

    insert into public.animal_events
      (user_id, hacienda_id, animal_id, event_type, occurred_at, source_module, payload, notes)
    select v_uid, p_hacienda_id, (c ->> 'id')::uuid, 'inventory_in', current_date, 'inventory',
           jsonb_build_object('lote', coalesce(nullif(btrim(coalesce(c ->> 'current_lote', '')), ''),
                                               v_entry_lote),
                              'owner', v_ledger_owner, 'bulk_entry', true) || v_payload,
           'Entrada — ' || (c ->> 'id')
    from jsonb_array_elements(v_created) with ordinality as e (c, ord)
    order by ord;

    insert into public.inventory_movements
      (user_id, hacienda_id, date, action, quantity, lote, owner, animal_type, sex, observation)
    select v_uid, p_hacienda_id, current_date, 'Entrada', count(*), g.lote, v_ledger_owner,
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

-- Takes active animals of a farm out of the herd by sale ('vendido') or death ('muerto'):
-- their status, date and metadata; 'Salida' or 'Muerte' movements grouped by owner, lot, kind
-- and sex; one 'sale' or 'death' event per animal; a death record per animal that died.
create function public.exit_animals(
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

-- Moves active animals to another of the caller's farms, into one of its lots or none:
-- 'Traslado (Salida)' in the farm they leave, 'Traslado (Entrada)' in the farm they reach,
-- grouped by owner, lot, kind and sex, and one 'hacienda_transfer' event per animal.
create function public.transfer_animals_between_haciendas(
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

-- A move between lots: the edited movement becomes the outgoing half and the incoming half is a
-- new movement, both or neither. Runs as the caller, so the row rules decide.
create function public.save_inventory_lot_move(
  p_hacienda_id uuid, p_outgoing jsonb, p_incoming jsonb
) returns setof public.inventory_movements
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_id uuid;
  v_out public.inventory_movements;
  v_in public.inventory_movements;
  v_half jsonb;
begin
  if v_uid is null then
    raise exception 'No hay una sesión iniciada.' using errcode = '42501';
  end if;
  if p_hacienda_id is null or p_hacienda_id not in (select public.owned_hacienda_ids()) then
    raise exception 'No tienes acceso a esa hacienda.' using errcode = '42501';
  end if;
  if jsonb_typeof(p_outgoing) <> 'object' or jsonb_typeof(p_incoming) <> 'object' then
    raise exception 'Faltan las dos mitades del traslado.' using errcode = '22023';
  end if;
  v_id := case when coalesce(p_outgoing ->> 'id', '') ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
               then (p_outgoing ->> 'id')::uuid end;
  v_half := p_outgoing - 'id' - 'user_id' - 'hacienda_id' - 'created_by_profile_id'
            - 'created_at' - 'updated_at' - 'deleted_at';
  if v_id is not null then
    update public.inventory_movements m
    set (date, quantity, lote, owner, action, observation, weight, sex, animal_type) =
        (select coalesce(r.date, m.date), coalesce(r.quantity, m.quantity), r.lote, r.owner,
                r.action, r.observation,
                case when v_half ? 'weight' then r.weight else m.weight end,
                case when v_half ? 'sex' then r.sex else m.sex end,
                case when v_half ? 'animal_type' then r.animal_type else m.animal_type end
         from jsonb_populate_record(null::public.inventory_movements, v_half) r)
    where m.id = v_id and m.user_id = v_uid and m.hacienda_id = p_hacienda_id
    returning m.* into v_out;
  end if;
  if v_out.id is null then
    insert into public.inventory_movements
      (id, user_id, hacienda_id, date, quantity, lote, owner, action, observation, weight, sex,
       animal_type)
    select coalesce(v_id, gen_random_uuid()), v_uid, p_hacienda_id, coalesce(r.date, current_date),
           coalesce(r.quantity, 0), r.lote, r.owner, r.action, r.observation, r.weight, r.sex,
           r.animal_type
    from jsonb_populate_record(null::public.inventory_movements, v_half) r
    returning * into v_out;
  end if;
  insert into public.inventory_movements
    (user_id, hacienda_id, date, quantity, lote, owner, action, observation, weight, sex, animal_type)
  select v_uid, p_hacienda_id, coalesce(r.date, current_date), coalesce(r.quantity, 0), r.lote,
         r.owner, r.action, r.observation, r.weight, r.sex, r.animal_type
  from jsonb_populate_record(null::public.inventory_movements,
                             p_incoming - 'id' - 'user_id' - 'hacienda_id' - 'created_by_profile_id'
                             - 'created_at' - 'updated_at' - 'deleted_at') r
  returning * into v_in;
  return next v_out;
  return next v_in;
end
$$;

-- Helpers of the functions above, not for the page.
revoke all on function public.inventory_type_label(text, text), public.inventory_sex_label(text),
  public.inventory_count_text(bigint), public.inventory_caller(),
  public.inventory_require_farm(uuid), public.inventory_parse_date(text, text),
  public.inventory_distinct_ids(uuid[]), public.inventory_lock_active_animals(uuid[], uuid)
  from public, anon, authenticated;
revoke all on function public.next_temp_animal_number(),
  public.bulk_create_animals(jsonb, uuid, text, boolean, jsonb),
  public.exit_animals(uuid[], uuid, text, text, jsonb, text),
  public.transfer_animals_between_haciendas(uuid[], uuid, uuid, uuid, text, text, text),
  public.save_inventory_lot_move(uuid, jsonb, jsonb)
  from public, anon;
grant execute on function public.next_temp_animal_number(),
  public.bulk_create_animals(jsonb, uuid, text, boolean, jsonb),
  public.exit_animals(uuid[], uuid, text, text, jsonb, text),
  public.transfer_animals_between_haciendas(uuid[], uuid, uuid, uuid, text, text, text),
  public.save_inventory_lot_move(uuid, jsonb, jsonb)
  to authenticated, service_role;
