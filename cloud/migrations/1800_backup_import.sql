-- Restoring a backup file. Both functions run as the caller, so the farm row rule decides what
-- may be written; only the check whether an id is already used anywhere runs as the definer.
-- Ids in a file never reach another account's rows: an id that names the caller's own row in
-- the receiving farm is that row (skipped, or rewritten on request); any other id, empty or not
-- of the table's form gets a fresh one, and the file's references to it follow.

-- Tables whose rows keep the ids a backup file gives them.
create function public.backup_id_table(p_table text) returns boolean
language sql immutable set search_path = ''
as $$
  select p_table in ('personnel', 'payroll_payments', 'loans', 'activities', 'calendar_entries',
                     'ceba_lotes', 'ceba_animals', 'ceba_weighings', 'ceba_sales',
                     'active_treatments', 'treatment_applications')
$$;

-- Whether the id has the form of the table's key: text keys up to 200 characters, else a uuid.
create function public.backup_id_valid(p_table text, p_id text) returns boolean
language sql immutable set search_path = ''
as $$
  select case
    when p_id is null or p_id = '' then false
    when p_table in ('personnel', 'payroll_payments', 'loans')
      then char_length(p_id) <= 200 and p_id !~ '[[:cntrl:]]'
    else p_id ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
  end
$$;

-- Whether any row of any account holds the id. It answers one bit for an id the caller already
-- names, and only for the backup's tables.
create function public.backup_id_taken(p_table text, p_id text) returns boolean
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_taken boolean;
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if not public.backup_id_table(p_table) then
    raise exception 'Tabla no válida para un respaldo: %', p_table using errcode = '22023';
  end if;
  if not public.backup_id_valid(p_table, p_id) then
    return true;
  end if;
  if p_table in ('personnel', 'payroll_payments', 'loans') then
    execute format('select exists (select 1 from public.%I where id = $1)', p_table)
      into v_taken using p_id;
  else
    execute format('select exists (select 1 from public.%I where id = $1::uuid)', p_table)
      into v_taken using p_id;
  end if;
  return v_taken;
end
$$;

-- Whether the id names the caller's own row of the table in the farm (the row rule applies).
create function public.backup_own_row(p_table text, p_id text, p_farm uuid) returns boolean
language plpgsql stable security invoker set search_path = ''
as $$
declare
  v_found boolean;
begin
  if not (public.backup_id_table(p_table) or p_table = 'births') then
    raise exception 'Tabla no válida para un respaldo: %', p_table using errcode = '22023';
  end if;
  if not public.backup_id_valid(p_table, p_id) then
    return false;
  end if;
  if p_table in ('personnel', 'payroll_payments', 'loans') then
    execute format('select exists (select 1 from public.%I where id = $1 '
                   'and user_id = auth.uid() and hacienda_id = $2)', p_table)
      into v_found using p_id, p_farm;
  else
    execute format('select exists (select 1 from public.%I where id = $1::uuid '
                   'and user_id = auth.uid() and hacienda_id = $2)', p_table)
      into v_found using p_id, p_farm;
  end if;
  return v_found;
end
$$;

-- The id a row of the file is written under, and whether that is the caller's existing row.
-- The choice is remembered, so references to the file's id follow it.
create function public.backup_take_id(p_table text, p_id text, p_farm uuid, out id text, out existing boolean)
language plpgsql security invoker set search_path = ''
as $$
begin
  existing := public.backup_own_row(p_table, p_id, p_farm);
  if existing then
    id := case when p_table in ('personnel', 'payroll_payments', 'loans') then p_id else lower(p_id) end;
  elsif not public.backup_id_taken(p_table, p_id) then
    id := case when p_table in ('personnel', 'payroll_payments', 'loans') then p_id else lower(p_id) end;
  else
    id := gen_random_uuid()::text;
  end if;
  if p_id is not null and p_id <> '' then
    insert into pg_temp.backup_ids (tbl, old_id, new_id) values (p_table, p_id, id)
    on conflict (tbl, old_id) do nothing;
  end if;
end
$$;

-- A reference to another row: the row the file's id became, else the caller's own row in the
-- farm, else nothing.
create function public.backup_ref(p_table text, p_ref text, p_farm uuid) returns text
language plpgsql stable security invoker set search_path = ''
as $$
declare
  v_new text;
begin
  if p_ref is null or p_ref = '' then
    return null;
  end if;
  select m.new_id into v_new from pg_temp.backup_ids m where m.tbl = p_table and m.old_id = p_ref;
  if v_new is not null then
    return v_new;
  end if;
  if public.backup_own_row(p_table, p_ref, p_farm) then
    return p_ref;
  end if;
  return null;
end
$$;

-- A group of the file: its list, empty when absent; anything else is refused.
create function public.backup_group(p_payload jsonb, p_group text) returns jsonb
language plpgsql immutable set search_path = ''
as $$
begin
  if p_payload -> p_group is null or jsonb_typeof(p_payload -> p_group) = 'null' then
    return '[]'::jsonb;
  end if;
  if jsonb_typeof(p_payload -> p_group) <> 'array' then
    raise exception 'El grupo «%» del respaldo no es una lista', p_group using errcode = '22023';
  end if;
  return p_payload -> p_group;
end
$$;

-- A child list of a record: empty when absent or not a list.
create function public.backup_children(p_record jsonb, p_key text) returns jsonb
language sql immutable set search_path = ''
as $$
  select case when jsonb_typeof(p_record -> p_key) = 'array' then p_record -> p_key else '[]'::jsonb end
$$;

-- The farm that receives a backup: the caller's live default farm, else their oldest.
create function public.backup_target_farm() returns uuid
language sql stable security invoker set search_path = ''
as $$
  select h.id from public.haciendas h
  where h.id in (select public.owned_hacienda_ids())
  order by h.is_default desc, h.created_at, h.id
  limit 1
$$;

create function public.backup_begin() returns void
language plpgsql security invoker set search_path = ''
as $$
begin
  create temporary table if not exists backup_ids (
    tbl text not null,
    old_id text not null,
    new_id text not null,
    primary key (tbl, old_id)
  ) on commit drop;
  delete from pg_temp.backup_ids;
end
$$;

-- Our messages never say "does not exist": the page reads those words as a missing function.
create function public.backup_failure_text(p_where text, p_message text) returns text
language sql immutable set search_path = ''
as $$
  select format('No se pudo importar el respaldo (%s): %s', p_where,
                replace(p_message, 'does not exist', 'no existe'))
$$;

-- The calendar entries of a payload into a farm of the caller; answers how many were written.
create function public.backup_write_calendar(p_payload jsonb, p_farm uuid, p_overwrite boolean)
returns integer
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
  v_rec jsonb;
  v_pos bigint;
  v_id text;
  v_existing boolean;
  v_count integer := 0;
begin
  for v_rec, v_pos in
    select e.value, e.ordinality from jsonb_array_elements(public.backup_group(p_payload, 'calendar_entries'))
      with ordinality e
  loop
    select t.id, t.existing into v_id, v_existing
    from public.backup_take_id('calendar_entries', v_rec ->> 'id', p_farm) t;
    continue when v_existing and not p_overwrite;
    insert into public.calendar_entries (
      id, user_id, hacienda_id, entry_date, format, origin, related_entity_id, related_module,
      title, content, tasks, event_time, duration_minutes, color, pinned, rotation, status,
      locked, created_at, updated_at, archived_at)
    values (
      v_id::uuid, v_uid, p_farm, (v_rec ->> 'entry_date')::date,
      coalesce(v_rec ->> 'format', 'note'), coalesce(v_rec ->> 'origin', 'manual'),
      nullif(v_rec ->> 'related_entity_id', ''), nullif(v_rec ->> 'related_module', ''),
      coalesce(v_rec ->> 'title', ''), coalesce(v_rec ->> 'content', ''),
      case when jsonb_typeof(v_rec -> 'tasks') = 'array' then v_rec -> 'tasks' else '[]'::jsonb end,
      nullif(v_rec ->> 'event_time', '')::time, (v_rec ->> 'duration_minutes')::integer,
      coalesce(v_rec ->> 'color', 'yellow'), coalesce((v_rec ->> 'pinned')::boolean, false),
      coalesce((v_rec ->> 'rotation')::smallint, 0), coalesce(v_rec ->> 'status', 'pending'),
      coalesce((v_rec ->> 'locked')::boolean, false),
      coalesce(nullif(v_rec ->> 'created_at', '')::timestamptz, now()),
      coalesce(nullif(v_rec ->> 'updated_at', '')::timestamptz, now()),
      (v_rec ->> 'archived_at')::timestamptz)
    on conflict (id) do update set
      entry_date = excluded.entry_date, format = excluded.format, origin = excluded.origin,
      related_entity_id = excluded.related_entity_id, related_module = excluded.related_module,
      title = excluded.title, content = excluded.content, tasks = excluded.tasks,
      event_time = excluded.event_time, duration_minutes = excluded.duration_minutes,
      color = excluded.color, pinned = excluded.pinned, rotation = excluded.rotation,
      status = excluded.status, locked = excluded.locked, archived_at = excluded.archived_at,
      updated_at = excluded.updated_at;
    v_count := v_count + 1;
  end loop;
  return v_count;
end
$$;

-- An application or repayment id: kept when free, else fresh.
create function public.backup_child_id(p_table text, p_id text) returns uuid
language sql security invoker set search_path = ''
as $$
  select case when public.backup_id_taken(p_table, p_id) then gen_random_uuid() else p_id::uuid end
$$;

-- Births are written by their own functions only (the page reads them), so a restored birth
-- goes in through this one, which keeps the farm row rule itself: the caller's own farm, the
-- caller as owner. Answers how many rows it wrote.
create function public.backup_insert_births(p_farm uuid, p_births jsonb) returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
  v_n integer;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_farm is null or p_farm not in (select public.owned_hacienda_ids()) then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;
  insert into public.births (user_id, hacienda_id, date, sex, mother_id, father_id, animal_type,
                             weight, condition, observation, photo_path)
  select v_uid, p_farm, coalesce((e ->> 'date')::date, current_date), coalesce(e ->> 'sex', 'hembra'),
         e ->> 'mother_id', e ->> 'father_id', coalesce(e ->> 'animal_type', 'vacuno'),
         (e ->> 'weight')::numeric, coalesce(e ->> 'condition', 'Sano'), e ->> 'observation',
         e ->> 'photo_path'
  from jsonb_array_elements(p_births) e;
  get diagnostics v_n = row_count;
  return v_n;
end
$$;

-- Writes a normalised backup into the caller's farm in one transaction and answers the rows
-- written per group and the farm's id. Any failure writes nothing.
create function public.import_backup_bundle(backup_payload jsonb, overwrite_existing boolean default false)
returns jsonb
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
  v_over constant boolean := coalesce(overwrite_existing, false);
  v_farm uuid;
  v_where text := 'inicio';
  v_rec jsonb;
  v_child jsonb;
  v_pos bigint;
  v_id text;
  v_ref text;
  v_existing boolean;
  v_n integer;
  v_counts jsonb := '{}'::jsonb;
  v_count integer;
  v_state text;
  v_message text;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if backup_payload is null or jsonb_typeof(backup_payload) <> 'object' then
    raise exception 'El respaldo no es un objeto JSON' using errcode = '22023';
  end if;
  v_farm := public.backup_target_farm();
  if v_farm is null then
    raise exception 'No tienes una hacienda donde importar el respaldo. Crea una hacienda y vuelve a intentar.'
      using errcode = 'P0001';
  end if;

  begin
    perform public.backup_begin();

    -- Groups without ids: every record is a new row.
    v_where := 'sales';
    insert into public.sales (user_id, hacienda_id, fecha_inicio, fecha_cierre, litros, tipo,
                              precio_cop, precio_usd, tasa_bcv, tasa_p2p, tasa_cop)
    select v_uid, v_farm, (e ->> 'fecha_inicio')::date, (e ->> 'fecha_cierre')::date,
           coalesce((e ->> 'litros')::numeric::integer, 0), coalesce(e ->> 'tipo', 'Vaca'),
           coalesce((e ->> 'precio_cop')::numeric, 0), coalesce((e ->> 'precio_usd')::numeric, 0),
           (e ->> 'tasa_bcv')::numeric, (e ->> 'tasa_p2p')::numeric, (e ->> 'tasa_cop')::numeric
    from jsonb_array_elements(public.backup_group(backup_payload, 'sales')) e;
    get diagnostics v_n = row_count;
    v_counts := v_counts || jsonb_build_object('sales', v_n);

    v_where := 'treatments';
    insert into public.treatments (user_id, hacienda_id, fecha_aplicacion, cantidad, lote, tipo,
                                   medicamento, dias_reaplicacion, fecha_proxima, validacion)
    select v_uid, v_farm, coalesce((e ->> 'fecha_aplicacion')::date, current_date),
           coalesce((e ->> 'cantidad')::numeric::integer, 0), coalesce(e ->> 'lote', ''),
           coalesce(e ->> 'tipo', ''), coalesce(e ->> 'medicamento', ''),
           coalesce((e ->> 'dias_reaplicacion')::numeric::integer, 0),
           (e ->> 'fecha_proxima')::date, (e ->> 'validacion')::boolean
    from jsonb_array_elements(public.backup_group(backup_payload, 'treatments')) e;
    get diagnostics v_n = row_count;
    v_counts := v_counts || jsonb_build_object('treatments', v_n);

    v_where := 'movements';
    insert into public.inventory_movements (user_id, hacienda_id, date, quantity, lote, owner, action,
                                            observation, weight, sex, animal_type)
    select v_uid, v_farm, coalesce((e ->> 'date')::date, current_date),
           coalesce((e ->> 'quantity')::numeric, 0), e ->> 'lote', e ->> 'owner', e ->> 'action',
           e ->> 'observation', (e ->> 'weight')::numeric, e ->> 'sex', e ->> 'animal_type'
    from jsonb_array_elements(public.backup_group(backup_payload, 'movements')) e;
    get diagnostics v_n = row_count;
    v_counts := v_counts || jsonb_build_object('movements', v_n);

    v_where := 'births';
    v_n := public.backup_insert_births(v_farm, public.backup_group(backup_payload, 'births'));
    v_counts := v_counts || jsonb_build_object('births', v_n);

    -- Personnel: the entry date fills both date columns the screens read.
    v_count := 0;
    for v_rec, v_pos in
      select e.value, e.ordinality from jsonb_array_elements(public.backup_group(backup_payload, 'personnel'))
        with ordinality e
    loop
      v_where := format('personnel, registro %s', v_pos);
      select t.id, t.existing into v_id, v_existing from public.backup_take_id('personnel', v_rec ->> 'id', v_farm) t;
      continue when v_existing and not v_over;
      insert into public.personnel (id, user_id, hacienda_id, nombre, documento, cargo, fecha_ingreso,
                                    fecha_inicio, activo, salario_cop, salario_usd_efectivo,
                                    pago_cop_monto, pago_usd_monto, pago_bs_monto)
      values (v_id, v_uid, v_farm, coalesce(v_rec ->> 'nombre', ''), v_rec ->> 'documento',
              v_rec ->> 'cargo', (v_rec ->> 'fecha_ingreso')::date, (v_rec ->> 'fecha_ingreso')::date,
              coalesce((v_rec ->> 'activo')::boolean, true), (v_rec ->> 'salario_cop')::numeric,
              (v_rec ->> 'salario_usd_efectivo')::numeric, (v_rec ->> 'pago_cop_monto')::numeric,
              (v_rec ->> 'pago_usd_monto')::numeric, (v_rec ->> 'pago_bs_monto')::numeric)
      on conflict (id) do update set
        nombre = excluded.nombre, documento = excluded.documento, cargo = excluded.cargo,
        fecha_ingreso = excluded.fecha_ingreso, fecha_inicio = excluded.fecha_inicio,
        activo = excluded.activo, salario_cop = excluded.salario_cop,
        salario_usd_efectivo = excluded.salario_usd_efectivo, pago_cop_monto = excluded.pago_cop_monto,
        pago_usd_monto = excluded.pago_usd_monto, pago_bs_monto = excluded.pago_bs_monto,
        updated_at = now();
      v_count := v_count + 1;
    end loop;
    v_counts := v_counts || jsonb_build_object('personnel', v_count);

    v_count := 0;
    for v_rec, v_pos in
      select e.value, e.ordinality from jsonb_array_elements(public.backup_group(backup_payload, 'payroll'))
        with ordinality e
    loop
      v_where := format('payroll, registro %s', v_pos);
      select t.id, t.existing into v_id, v_existing
      from public.backup_take_id('payroll_payments', v_rec ->> 'id', v_farm) t;
      continue when v_existing and not v_over;
      insert into public.payroll_payments (id, user_id, hacienda_id, personnel_id, periodo, fecha_pago,
                                           salario_base_cop, salario_usd_efectivo, dias_no_trabajados,
                                           descuento_dias, abono_prestamo, total_neto_cop, total_neto_usd,
                                           notas, monto_bs, neto_bs)
      values (v_id, v_uid, v_farm,
              coalesce(public.backup_ref('personnel', v_rec ->> 'personnel_id', v_farm), ''),
              coalesce(v_rec ->> 'periodo', ''), coalesce((v_rec ->> 'fecha_pago')::date, current_date),
              (v_rec ->> 'salario_base_cop')::numeric, (v_rec ->> 'salario_usd_efectivo')::numeric,
              (v_rec ->> 'dias_no_trabajados')::numeric, (v_rec ->> 'descuento_dias')::numeric,
              (v_rec ->> 'abono_prestamo')::numeric, (v_rec ->> 'total_neto_cop')::numeric,
              (v_rec ->> 'total_neto_usd')::numeric, v_rec ->> 'notas', (v_rec ->> 'monto_bs')::numeric,
              (v_rec ->> 'neto_bs')::numeric)
      on conflict (id) do update set
        personnel_id = excluded.personnel_id, periodo = excluded.periodo, fecha_pago = excluded.fecha_pago,
        salario_base_cop = excluded.salario_base_cop, salario_usd_efectivo = excluded.salario_usd_efectivo,
        dias_no_trabajados = excluded.dias_no_trabajados, descuento_dias = excluded.descuento_dias,
        abono_prestamo = excluded.abono_prestamo, total_neto_cop = excluded.total_neto_cop,
        total_neto_usd = excluded.total_neto_usd, notas = excluded.notas, monto_bs = excluded.monto_bs,
        neto_bs = excluded.neto_bs, updated_at = now();
      v_count := v_count + 1;
    end loop;
    v_counts := v_counts || jsonb_build_object('payroll', v_count);

    -- Loans carry their repayments; a rewritten loan gets the file's repayments in place of its own.
    for v_rec, v_pos in
      select e.value, e.ordinality from jsonb_array_elements(public.backup_group(backup_payload, 'loans'))
        with ordinality e
    loop
      v_where := format('loans, registro %s', v_pos);
      select t.id, t.existing into v_id, v_existing from public.backup_take_id('loans', v_rec ->> 'id', v_farm) t;
      continue when v_existing and not v_over;
      insert into public.loans (id, user_id, hacienda_id, personnel_id, fecha, monto_original,
                                monto_pendiente, monto, saldo_pendiente, moneda, descripcion)
      values (v_id, v_uid, v_farm,
              coalesce(public.backup_ref('personnel', v_rec ->> 'personnel_id', v_farm), ''),
              coalesce((v_rec ->> 'fecha')::date, current_date), (v_rec ->> 'monto_original')::numeric,
              (v_rec ->> 'monto_pendiente')::numeric, (v_rec ->> 'monto')::numeric,
              (v_rec ->> 'saldo_pendiente')::numeric, coalesce(v_rec ->> 'moneda', 'COP'),
              v_rec ->> 'descripcion')
      on conflict (id) do update set
        personnel_id = excluded.personnel_id, fecha = excluded.fecha,
        monto_original = excluded.monto_original, monto_pendiente = excluded.monto_pendiente,
        monto = excluded.monto, saldo_pendiente = excluded.saldo_pendiente, moneda = excluded.moneda,
        descripcion = excluded.descripcion, updated_at = now();
      delete from public.loan_payments p where p.loan_id = v_id;
      v_where := format('loans, registro %s, pagos', v_pos);
      insert into public.loan_payments (loan_id, fecha, monto, payroll_id)
      select v_id, (c ->> 'fecha')::date, coalesce((c ->> 'monto')::numeric, 0),
             public.backup_ref('payroll_payments', c ->> 'payroll_id', v_farm)
      from jsonb_array_elements(public.backup_children(v_rec, 'pagos')) c;
    end loop;

    -- Buyers are known by name within the farm; their price rules go with them.
    v_count := 0;
    for v_rec, v_pos in
      select e.value, e.ordinality from jsonb_array_elements(public.backup_group(backup_payload, 'buyers'))
        with ordinality e
    loop
      v_where := format('buyers, registro %s', v_pos);
      v_ref := coalesce(nullif(btrim(coalesce(v_rec ->> 'name', '')), ''), 'Comprador');
      select b.id into v_id from public.buyers b
      where b.user_id = v_uid and b.hacienda_id = v_farm and b.name = v_ref;
      if v_id is not null and not v_over then
        continue;
      end if;
      if v_id is null then
        insert into public.buyers (user_id, hacienda_id, name) values (v_uid, v_farm, v_ref)
        returning id into v_id;
      end if;
      delete from public.buyer_pricing p where p.buyer_id = v_id;
      insert into public.buyer_pricing (buyer_id, milk_type, tipo, precio, porcentaje)
      select v_id, case when c ->> 'milk_type' = 'bufala' then 'bufala' else 'vaca' end,
             coalesce(c ->> 'tipo', 'General'), coalesce((c ->> 'precio')::numeric, 0),
             coalesce((c ->> 'porcentaje')::numeric, 0)
      from jsonb_array_elements(public.backup_children(v_rec, 'pricing')) with ordinality as x(c, n)
      order by n;
      v_count := v_count + 1;
      v_id := null;
    end loop;
    v_counts := v_counts || jsonb_build_object('buyers', v_count);

    v_count := 0;
    for v_rec, v_pos in
      select e.value, e.ordinality from jsonb_array_elements(public.backup_group(backup_payload, 'activities'))
        with ordinality e
    loop
      v_where := format('activities, registro %s', v_pos);
      select t.id, t.existing into v_id, v_existing from public.backup_take_id('activities', v_rec ->> 'id', v_farm) t;
      continue when v_existing and not v_over;
      insert into public.activities (id, user_id, hacienda_id, date, title, tasks, notes, status)
      values (v_id::uuid, v_uid, v_farm, coalesce(v_rec ->> 'date', ''), coalesce(v_rec ->> 'title', ''),
              case when jsonb_typeof(v_rec -> 'tasks') = 'array' then v_rec -> 'tasks' else '[]'::jsonb end,
              v_rec ->> 'notes', coalesce(v_rec ->> 'status', 'pending'))
      on conflict (id) do update set
        date = excluded.date, title = excluded.title, tasks = excluded.tasks, notes = excluded.notes,
        status = excluded.status, updated_at = now();
      v_count := v_count + 1;
    end loop;
    v_counts := v_counts || jsonb_build_object('activities', v_count);

    v_count := 0;
    for v_rec, v_pos in
      select e.value, e.ordinality from jsonb_array_elements(public.backup_group(backup_payload, 'ceba_lotes'))
        with ordinality e
    loop
      v_where := format('ceba_lotes, registro %s', v_pos);
      select t.id, t.existing into v_id, v_existing from public.backup_take_id('ceba_lotes', v_rec ->> 'id', v_farm) t;
      continue when v_existing and not v_over;
      insert into public.ceba_lotes (id, user_id, hacienda_id, name, owner, description, is_active)
      values (v_id::uuid, v_uid, v_farm, coalesce(nullif(btrim(coalesce(v_rec ->> 'name', '')), ''), 'Sin nombre'),
              v_rec ->> 'owner', v_rec ->> 'description', coalesce((v_rec ->> 'is_active')::boolean, true))
      on conflict (id) do update set
        name = excluded.name, owner = excluded.owner, description = excluded.description,
        is_active = excluded.is_active, updated_at = now();
      v_count := v_count + 1;
    end loop;
    v_counts := v_counts || jsonb_build_object('ceba_lotes', v_count);

    v_count := 0;
    for v_rec, v_pos in
      select e.value, e.ordinality from jsonb_array_elements(public.backup_group(backup_payload, 'ceba_animals'))
        with ordinality e
    loop
      v_where := format('ceba_animals, registro %s', v_pos);
      select t.id, t.existing into v_id, v_existing from public.backup_take_id('ceba_animals', v_rec ->> 'id', v_farm) t;
      continue when v_existing and not v_over;
      insert into public.ceba_animals (id, user_id, hacienda_id, tag_number, animal_type, sex, category,
                                       origin, birth_id, purchase_info, entry_date, entry_weight,
                                       entry_age_months, current_lote, status, exit_date, exit_weight,
                                       exit_reason, notes)
      values (v_id::uuid, v_uid, v_farm, coalesce(v_rec ->> 'tag_number', ''),
              coalesce(v_rec ->> 'animal_type', 'vacuno'), coalesce(v_rec ->> 'sex', 'macho'),
              coalesce(nullif(v_rec ->> 'category', ''), 'novillo'), coalesce(v_rec ->> 'origin', 'comprado'),
              public.backup_ref('births', v_rec ->> 'birth_id', v_farm)::uuid,
              case when jsonb_typeof(v_rec -> 'purchase_info') = 'object' then v_rec -> 'purchase_info'
                   else '{}'::jsonb end,
              coalesce((v_rec ->> 'entry_date')::date, current_date),
              coalesce((v_rec ->> 'entry_weight')::numeric, 0), (v_rec ->> 'entry_age_months')::numeric::integer,
              nullif(v_rec ->> 'current_lote', ''), coalesce(v_rec ->> 'status', 'activo'),
              (v_rec ->> 'exit_date')::date, (v_rec ->> 'exit_weight')::numeric,
              nullif(v_rec ->> 'exit_reason', ''), nullif(v_rec ->> 'notes', ''))
      on conflict (id) do update set
        tag_number = excluded.tag_number, animal_type = excluded.animal_type, sex = excluded.sex,
        category = excluded.category, origin = excluded.origin, birth_id = excluded.birth_id,
        purchase_info = excluded.purchase_info, entry_date = excluded.entry_date,
        entry_weight = excluded.entry_weight, entry_age_months = excluded.entry_age_months,
        current_lote = excluded.current_lote, status = excluded.status, exit_date = excluded.exit_date,
        exit_weight = excluded.exit_weight, exit_reason = excluded.exit_reason, notes = excluded.notes,
        updated_at = now();
      v_count := v_count + 1;
    end loop;
    v_counts := v_counts || jsonb_build_object('ceba_animals', v_count);

    -- A weighing belongs to its animal: one whose animal is neither in the file nor the caller's
    -- is left out.
    v_count := 0;
    for v_rec, v_pos in
      select e.value, e.ordinality from jsonb_array_elements(public.backup_group(backup_payload, 'ceba_weighings'))
        with ordinality e
    loop
      v_where := format('ceba_weighings, registro %s', v_pos);
      v_ref := public.backup_ref('ceba_animals', v_rec ->> 'animal_id', v_farm);
      continue when v_ref is null;
      select t.id, t.existing into v_id, v_existing
      from public.backup_take_id('ceba_weighings', v_rec ->> 'id', v_farm) t;
      continue when v_existing and not v_over;
      insert into public.ceba_weighings (id, user_id, hacienda_id, animal_id, date, weight, body_condition, notes)
      values (v_id::uuid, v_uid, v_farm, v_ref::uuid, coalesce((v_rec ->> 'date')::date, current_date),
              coalesce((v_rec ->> 'weight')::numeric, 0), (v_rec ->> 'body_condition')::numeric::integer,
              nullif(v_rec ->> 'notes', ''))
      on conflict (id) do update set
        animal_id = excluded.animal_id, date = excluded.date, weight = excluded.weight,
        body_condition = excluded.body_condition, notes = excluded.notes;
      v_count := v_count + 1;
    end loop;
    v_counts := v_counts || jsonb_build_object('ceba_weighings', v_count);

    v_count := 0;
    for v_rec, v_pos in
      select e.value, e.ordinality from jsonb_array_elements(public.backup_group(backup_payload, 'ceba_sales'))
        with ordinality e
    loop
      v_where := format('ceba_sales, registro %s', v_pos);
      select t.id, t.existing into v_id, v_existing from public.backup_take_id('ceba_sales', v_rec ->> 'id', v_farm) t;
      continue when v_existing and not v_over;
      insert into public.ceba_sales (id, user_id, hacienda_id, date, buyer_name, total_animals, total_weight,
                                     price_per_kg, total_price, currency, notes)
      values (v_id::uuid, v_uid, v_farm, coalesce((v_rec ->> 'date')::date, current_date),
              coalesce(v_rec ->> 'buyer_name', 'Comprador'),
              coalesce((v_rec ->> 'total_animals')::numeric::integer, 0),
              coalesce((v_rec ->> 'total_weight')::numeric, 0), coalesce((v_rec ->> 'price_per_kg')::numeric, 0),
              coalesce((v_rec ->> 'total_price')::numeric, 0), coalesce(v_rec ->> 'currency', 'COP'),
              nullif(v_rec ->> 'notes', ''))
      on conflict (id) do update set
        date = excluded.date, buyer_name = excluded.buyer_name, total_animals = excluded.total_animals,
        total_weight = excluded.total_weight, price_per_kg = excluded.price_per_kg,
        total_price = excluded.total_price, currency = excluded.currency, notes = excluded.notes;
      delete from public.ceba_sale_animals a where a.sale_id = v_id::uuid;
      v_where := format('ceba_sales, registro %s, animals', v_pos);
      insert into public.ceba_sale_animals (user_id, hacienda_id, sale_id, animal_id, exit_weight)
      select v_uid, v_farm, v_id::uuid, r.animal::uuid, r.exit_weight
      from (
        select public.backup_ref('ceba_animals', c ->> 'animal_id', v_farm) as animal,
               coalesce((c ->> 'exit_weight')::numeric, 0) as exit_weight, n
        from jsonb_array_elements(public.backup_children(v_rec, 'animals')) with ordinality as x(c, n)
      ) r
      where r.animal is not null
      order by r.n;
      v_count := v_count + 1;
    end loop;
    v_counts := v_counts || jsonb_build_object('ceba_sales', v_count);

    v_count := 0;
    for v_rec, v_pos in
      select e.value, e.ordinality from jsonb_array_elements(public.backup_group(backup_payload, 'active_treatments'))
        with ordinality e
    loop
      v_where := format('active_treatments, registro %s', v_pos);
      select t.id, t.existing into v_id, v_existing
      from public.backup_take_id('active_treatments', v_rec ->> 'id', v_farm) t;
      continue when v_existing and not v_over;
      insert into public.active_treatments (id, user_id, hacienda_id, animal_id, animal_type, lote,
                                            diagnostico, descripcion, fecha_inicio, duracion_dias, estado,
                                            medicamentos, responsible)
      values (v_id::uuid, v_uid, v_farm, coalesce(v_rec ->> 'animal_id', ''),
              coalesce(v_rec ->> 'animal_type', 'Vacuno'), coalesce(v_rec ->> 'lote', ''),
              coalesce(v_rec ->> 'diagnostico', ''), nullif(v_rec ->> 'descripcion', ''),
              coalesce((v_rec ->> 'fecha_inicio')::date, current_date),
              coalesce((v_rec ->> 'duracion_dias')::numeric::integer, 1), coalesce(v_rec ->> 'estado', 'activo'),
              case when jsonb_typeof(v_rec -> 'medicamentos') = 'array' then v_rec -> 'medicamentos'
                   else '[]'::jsonb end,
              nullif(v_rec ->> 'responsible', ''))
      on conflict (id) do update set
        animal_id = excluded.animal_id, animal_type = excluded.animal_type, lote = excluded.lote,
        diagnostico = excluded.diagnostico, descripcion = excluded.descripcion,
        fecha_inicio = excluded.fecha_inicio, duracion_dias = excluded.duracion_dias,
        estado = excluded.estado, medicamentos = excluded.medicamentos,
        responsible = excluded.responsible, updated_at = now();
      delete from public.treatment_applications a where a.treatment_id = v_id::uuid;
      for v_child, v_n in
        select c, n from jsonb_array_elements(public.backup_children(v_rec, 'applications'))
          with ordinality as x(c, n)
      loop
        v_where := format('active_treatments, registro %s, aplicación %s', v_pos, v_n);
        insert into public.treatment_applications (id, treatment_id, fecha, aplicado, notas)
        values (public.backup_child_id('treatment_applications', v_child ->> 'id'), v_id::uuid,
                coalesce(nullif(v_child ->> 'fecha', '')::timestamptz,
                         coalesce((v_rec ->> 'fecha_inicio')::date, current_date)::timestamptz),
                coalesce((v_child ->> 'aplicado')::boolean, false), nullif(v_child ->> 'notas', ''));
      end loop;
      v_count := v_count + 1;
    end loop;
    v_counts := v_counts || jsonb_build_object('active_treatments', v_count);
  exception when others then
    get stacked diagnostics v_state = returned_sqlstate, v_message = message_text;
    raise exception '%', public.backup_failure_text(v_where, v_message) using errcode = v_state;
  end;

  return v_counts || jsonb_build_object('hacienda_id', v_farm::text);
end
$$;

-- The calendar entries of a backup into one of the caller's farms; answers how many were written.
create function public.import_backup_calendar_entries_for_user(backup_payload jsonb, p_hacienda_id uuid)
returns integer
language plpgsql security invoker set search_path = ''
as $$
declare
  v_state text;
  v_message text;
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_hacienda_id is null or p_hacienda_id not in (select public.owned_hacienda_ids()) then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;
  if backup_payload is null or jsonb_typeof(backup_payload) <> 'object' then
    raise exception 'El respaldo no es un objeto JSON' using errcode = '22023';
  end if;
  begin
    perform public.backup_begin();
    return public.backup_write_calendar(backup_payload, p_hacienda_id, false);
  exception when others then
    get stacked diagnostics v_state = returned_sqlstate, v_message = message_text;
    raise exception '%', public.backup_failure_text('calendar_entries', v_message) using errcode = v_state;
  end;
end
$$;

do $$
declare
  v_fn text;
begin
  foreach v_fn in array array[
    'backup_id_table(text)', 'backup_id_valid(text, text)', 'backup_id_taken(text, text)',
    'backup_own_row(text, text, uuid)', 'backup_take_id(text, text, uuid)', 'backup_ref(text, text, uuid)',
    'backup_group(jsonb, text)', 'backup_children(jsonb, text)', 'backup_target_farm()', 'backup_begin()',
    'backup_failure_text(text, text)', 'backup_write_calendar(jsonb, uuid, boolean)',
    'backup_child_id(text, text)', 'backup_insert_births(uuid, jsonb)', 'import_backup_bundle(jsonb, boolean)',
    'import_backup_calendar_entries_for_user(jsonb, uuid)'] loop
    execute format('revoke all on function public.%s from public, anon', v_fn);
    execute format('grant execute on function public.%s to authenticated, service_role', v_fn);
  end loop;
end
$$;
