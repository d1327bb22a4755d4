-- The herd ledger keeps its counts true.
--
-- Every movement counts one or more head: a quantity of 0 or less is refused, whoever writes it,
-- with the words of the entry and exit dialogs; a total weight is never negative.
--
-- A change the page makes itself (an edit of a movement, a counted exit, a move between lots of
-- the movement form) may not take a count of head below zero: the count of one owner, lot and
-- kind, reckoned as the counted exit reckons it. A count that is already below zero may stay
-- there but may not go lower. The functions that take individual animals out of a lot (sales,
-- deaths, transfers, lot moves, births) are not held to it: those animals exist whatever the
-- ledger says. A restored backup writes what the farm had, in any order, and is not held to it
-- either.
--
-- Rows a farm may already hold that break the new rules, left as they are (see
-- 0070_checks_where_rows_allow.sql): movements of 0 or fewer head (the movement form saved any
-- number, and older backups restore 0 for a missing quantity) and movements with a negative
-- total weight; when there are any, inventory_movements_quantity_check or
-- inventory_movements_weight_check is not added and the notice says how many rows break it.
-- Counts already below zero stay as they are.

create function public.inventory_movements_check() returns trigger
language plpgsql set search_path = ''
as $$
declare
  v_context text;
  v_new_part numeric := 0;
  v_old_part numeric := 0;
  v_new_key text[];
  v_old_key text[];
  v_key text[];
  v_delta numeric;
  v_before numeric;
  v_after numeric;
begin
  if (tg_op = 'INSERT' or new.quantity is distinct from old.quantity)
     and (new.quantity is null or new.quantity <= 0 or new.quantity = 'NaN'::numeric) then
    raise exception 'La cantidad debe ser mayor que cero.' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.weight is distinct from old.weight)
     and (new.weight < 0 or new.weight = 'NaN'::numeric) then
    raise exception 'El peso total no puede ser negativo.' using errcode = '23514';
  end if;

  -- Only a statement the page sent itself, or a function that asks for it, is held to the
  -- counts: a statement run inside a function has more than one line of context.
  get diagnostics v_context = pg_context;
  if strpos(v_context, E'\n') > 0
     and coalesce(current_setting('corralix.check_ledger', true), '') <> 'on' then
    return new;
  end if;

  -- What this row adds to its count, and what it added before the change.
  if new.deleted_at is null then
    v_new_part := new.quantity * case
      when lower(coalesce(new.action, '')) = 'nacimiento'
           or lower(coalesce(new.action, '')) like '%entrada%' then 1
      when lower(coalesce(new.action, '')) = 'muerte'
           or lower(coalesce(new.action, '')) like '%salida%' then -1
      else 0 end;
  end if;
  if tg_op = 'UPDATE' and old.deleted_at is null then
    v_old_part := old.quantity * case
      when lower(coalesce(old.action, '')) = 'nacimiento'
           or lower(coalesce(old.action, '')) like '%entrada%' then 1
      when lower(coalesce(old.action, '')) = 'muerte'
           or lower(coalesce(old.action, '')) like '%salida%' then -1
      else 0 end;
  end if;

  -- The counts this change touches: the row's own (farm, owner, lot, kind), before and after.
  v_new_key := array[new.hacienda_id::text,
                     coalesce(nullif(btrim(coalesce(new.owner, '')), ''), 'Propias'),
                     coalesce(nullif(btrim(coalesce(new.lote, '')), ''), 'General'),
                     btrim(coalesce(new.animal_type, ''))];
  if tg_op = 'UPDATE' then
    v_old_key := array[old.hacienda_id::text,
                       coalesce(nullif(btrim(coalesce(old.owner, '')), ''), 'Propias'),
                       coalesce(nullif(btrim(coalesce(old.lote, '')), ''), 'General'),
                       btrim(coalesce(old.animal_type, ''))];
  end if;

  for i in 1 .. 2 loop
    v_key := case i when 1 then v_new_key else v_old_key end;
    continue when v_key is null or (i = 2 and v_key = v_new_key);
    v_delta := case when v_key = v_new_key then v_new_part else 0 end
               - case when v_key = v_old_key then v_old_part else 0 end;
    continue when v_delta >= 0;

    -- One check of a farm's counts at a time, so two exits cannot both spend the same head.
    perform pg_advisory_xact_lock(hashtextextended('inventory-balance:' || v_key[1], 0));
    -- The caller's own rows only: the row rules hide every other account's.
    select coalesce(sum(m.quantity * case
             when lower(coalesce(m.action, '')) = 'nacimiento'
                  or lower(coalesce(m.action, '')) like '%entrada%' then 1
             when lower(coalesce(m.action, '')) = 'muerte'
                  or lower(coalesce(m.action, '')) like '%salida%' then -1
             else 0 end), 0)
      into v_before
    from public.inventory_movements m
    where m.user_id = new.user_id and m.hacienda_id = v_key[1]::uuid and m.deleted_at is null
      and coalesce(nullif(btrim(coalesce(m.owner, '')), ''), 'Propias') = v_key[2]
      and coalesce(nullif(btrim(coalesce(m.lote, '')), ''), 'General') = v_key[3]
      and btrim(coalesce(m.animal_type, '')) = v_key[4];
    v_after := v_before + v_delta;
    continue when v_after >= 0;

    if tg_op = 'INSERT' then
      raise exception 'Saldo insuficiente: % tiene % %(s) en "%", pero estás bajando %.',
        v_key[2], trim_scale(v_before), coalesce(nullif(lower(v_key[4]), ''), 'animal'),
        v_key[3], trim_scale(new.quantity)
        using errcode = '23514';
    end if;
    raise exception 'Este cambio dejaría el inventario de % en "%"% en % cabezas. Revisa las salidas de ese lote antes de cambiar el movimiento.',
      v_key[2], v_key[3],
      coalesce(' (' || nullif(v_key[4], '') || ')', ''), trim_scale(v_after)
      using errcode = '23514';
  end loop;
  return new;
end
$$;

create trigger inventory_movements_check
  before insert or update on public.inventory_movements
  for each row execute function public.inventory_movements_check();

call public.add_check_where_rows_allow('public.inventory_movements',
  'inventory_movements_quantity_check', 'quantity > 0 and quantity <> ''NaN''::numeric');
call public.add_check_where_rows_allow('public.inventory_movements',
  'inventory_movements_weight_check', 'weight is null or (weight >= 0 and weight <> ''NaN''::numeric)');

-- A move between lots from the movement form is the page's own edit, so both of its halves are
-- held to the counts. Otherwise as in 0301_herd_ledger_functions.sql.
create or replace function public.save_inventory_lot_move(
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
  -- Both halves are the page's own edit: the ledger's counts hold for them (see the trigger).
  perform set_config('corralix.check_ledger', 'on', true);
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
  perform set_config('corralix.check_ledger', '', true);
  return next v_out;
  return next v_in;
end
$$;

-- A counted entry: a partner's lot that enters the ledger as a quantity, without individual
-- records. Its lot becomes a lot of the farm when it is not one yet (a lot of the same name in
-- other capitals is that lot, and one set aside is taken up again), so the counted exit, which
-- offers the farm's lots, can take those head out again under the same name.
create function public.write_aggregated_inventory_entry(
  p_hacienda_id uuid,
  p_date text,
  p_owner text,
  p_animal_type text,
  p_sex text,
  p_quantity numeric,
  p_lote text,
  p_weight numeric default null,
  p_supplier text default null,
  p_notes text default null
) returns public.inventory_movements
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid;
  v_owner text := btrim(coalesce(p_owner, ''));
  v_lote_text text := btrim(coalesce(p_lote, ''));
  v_supplier text := nullif(btrim(coalesce(p_supplier, '')), '');
  v_notes text := nullif(btrim(coalesce(p_notes, '')), '');
  v_date date;
  v_lote public.lotes;
  v_row public.inventory_movements;
begin
  if v_owner = '' then
    raise exception 'El propietario es obligatorio para una entrada agregada.' using errcode = '22023';
  end if;
  if v_lote_text = '' then
    raise exception 'El lote es obligatorio para una entrada agregada.' using errcode = '22023';
  end if;
  if p_quantity is null or p_quantity <= 0 or p_quantity = 'NaN'::numeric then
    raise exception 'La cantidad debe ser mayor que cero.' using errcode = '23514';
  end if;
  v_uid := public.inventory_caller();
  perform public.inventory_require_farm(p_hacienda_id);
  v_date := public.inventory_parse_date(p_date, 'entrada');
  if char_length(v_lote_text) > 100 then
    raise exception 'El nombre del lote no puede superar 100 caracteres.' using errcode = '22001';
  end if;
  if char_length(v_owner) > 20000 then
    raise exception 'El nombre del propietario no puede superar 20000 caracteres.' using errcode = '22001';
  end if;
  if char_length(coalesce(v_supplier, '')) + char_length(coalesce(v_notes, '')) > 90000 then
    raise exception 'El proveedor y las notas no pueden superar 90000 caracteres.' using errcode = '22001';
  end if;

  select * into v_lote from public.lotes l
  where l.user_id = v_uid and l.hacienda_id = p_hacienda_id
    and lower(btrim(l.nombre)) = lower(v_lote_text)
  order by (l.nombre = v_lote_text) desc, l.activo desc, l.created_at
  limit 1
  for update;
  if not found then
    insert into public.lotes (user_id, hacienda_id, nombre, tipo)
    values (v_uid, p_hacienda_id, v_lote_text, 'custom')
    on conflict on constraint lotes_user_hacienda_nombre_key do nothing
    returning * into v_lote;
    if v_lote.id is null then
      select * into v_lote from public.lotes l
      where l.user_id = v_uid and l.hacienda_id = p_hacienda_id and l.nombre = v_lote_text;
    end if;
  elsif not v_lote.activo then
    update public.lotes l set activo = true, updated_at = now() where l.id = v_lote.id;
  end if;

  insert into public.inventory_movements
    (user_id, hacienda_id, date, action, quantity, lote, owner, animal_type, sex, weight,
     observation)
  values (v_uid, p_hacienda_id, v_date, 'Entrada', p_quantity, v_lote.nombre, v_owner,
          public.inventory_type_label(p_animal_type, p_sex), public.inventory_sex_label(p_sex),
          case when p_weight > 0 and p_weight <> 'NaN'::numeric then p_weight end,
          'Entrada agregada — propietario: ' || v_owner
            || coalesce(' · proveedor: ' || v_supplier, '') || coalesce('. ' || v_notes, ''))
  returning * into v_row;
  return v_row;
end
$$;

revoke all on function public.write_aggregated_inventory_entry(uuid, text, text, text, text, numeric,
                                                               text, numeric, text, text)
  from public, anon;
grant execute on function public.write_aggregated_inventory_entry(uuid, text, text, text, text,
                                                                  numeric, text, numeric, text, text)
  to authenticated, service_role;

-- A lot move, from the inventory's "Mover de lote" and from the animal record's "Cambiar Lote"
-- alike, is one call that moves the animals and writes what follows from it in the same
-- transaction: the ledger's "Traslado (Salida)" from the lot each active animal leaves and
-- "Traslado (Entrada)" into the one it reaches (grouped by owner, lot, kind and sex; an animal
-- without a lot counts under "General", as its entry and its exit do), and the feed's event.
-- Before, only the animal changed, so its later sale took a head out of the new lot that the
-- ledger still counted in the old one. The record logs a location move with both lots on the
-- day it chose; the bulk move a lot change on today's date. Animals already in the lot are left
-- alone, so a repeated call records nothing twice. Answers the number of animals moved.
-- It runs as its owner: the caller, the farm (one the caller reaches, on a paired device only the
-- unlocked profile's), the lot and every animal are checked here.
-- Otherwise as in 0105_herd_functions.sql.
drop function public.move_animals_to_lote(uuid[], uuid, uuid);
create function public.move_animals_to_lote(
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
  v_date date := coalesce(p_date, current_date);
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
grant execute on function public.move_animals_to_lote(uuid[], uuid, uuid, date, text)
  to authenticated, service_role;

-- A herd entry's feed note may start with the words of the screen that made it ("Entrada (carga
-- preñez)" for the bulk pregnancy load) instead of "Entrada": p_entry's event_note_prefix.
-- Otherwise as in 0301_herd_ledger_functions.sql.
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
    v_note_prefix := coalesce(nullif(btrim(coalesce(v_entry ->> 'event_note_prefix', '')), ''),
                              'Entrada');
    if char_length(v_note_prefix) > 200 then
      raise exception 'La nota de la entrada no puede superar 200 caracteres.' using errcode = '22001';
    end if;

    insert into public.animal_events
      (user_id, hacienda_id, animal_id, event_type, occurred_at, source_module, payload, notes)
    select v_uid, p_hacienda_id, (c ->> 'id')::uuid, 'inventory_in', current_date, 'inventory',
           jsonb_build_object('lote', coalesce(nullif(btrim(coalesce(c ->> 'current_lote', '')), ''),
                                               v_entry_lote),
                              'owner', v_ledger_owner, 'bulk_entry', true) || v_payload,
           v_note_prefix || ' — ' || (c ->> 'id')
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
