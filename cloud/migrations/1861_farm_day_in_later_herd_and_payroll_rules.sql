-- The farm's own day (see 0160_farm_time_zone.sql) in the functions that 0370_herd_ledger_rules.sql
-- and 1270_payroll_rules.sql rewrote after this change's own copies in their bands (0161, 0360,
-- 1260): each is the later definition with only its "today" changed. They belong to the herd
-- ledger (band 03) and payroll (band 12); this file's number is the first of this change's range
-- that runs after both.

-- Changed: a move without a date takes the farm's today, not the server's.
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

-- Changed: a half without a date takes the farm's today.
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
    select coalesce(v_id, gen_random_uuid()), v_uid, p_hacienda_id,
           coalesce(r.date, public.farm_today(p_hacienda_id)),
           coalesce(r.quantity, 0), r.lote, r.owner, r.action, r.observation, r.weight, r.sex,
           r.animal_type
    from jsonb_populate_record(null::public.inventory_movements, v_half) r
    returning * into v_out;
  end if;
  insert into public.inventory_movements
    (user_id, hacienda_id, date, quantity, lote, owner, action, observation, weight, sex, animal_type)
  select v_uid, p_hacienda_id, coalesce(r.date, public.farm_today(p_hacienda_id)),
         coalesce(r.quantity, 0), r.lote,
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

-- Changed: the entry's events and movements carry the farm's today.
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

-- Changed: a payment without a date takes the employee's farm's today.
create or replace function public.process_payroll_payment(
  p_personnel_id text,
  p_periodo text,
  p_fecha_pago date,
  p_dias_no_trabajados numeric,
  p_abono_prestamo numeric,
  p_notas text
) returns public.payroll_payments
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
  v_employee public.personnel;
  v_entry public.payroll_payments;
  v_base numeric;
  v_usd numeric;
  v_dias numeric := coalesce(p_dias_no_trabajados, 0);
  v_abono numeric := coalesce(p_abono_prestamo, 0);
  v_descuento numeric;
  v_remaining numeric;
  v_part numeric;
  v_loan record;
  v_debt numeric;
begin
  if p_periodo is null or btrim(p_periodo) = '' then
    raise exception 'El periodo de nómina es obligatorio' using errcode = '22023';
  end if;
  if v_dias = 'NaN'::numeric or v_dias < 0 or v_dias > 15 then
    raise exception 'Los días no trabajados deben estar entre 0 y 15' using errcode = '22023';
  end if;
  if v_abono = 'NaN'::numeric or v_abono < 0 then
    raise exception 'El abono a préstamo no puede ser negativo' using errcode = '22023';
  end if;

  select * into v_employee from public.personnel p
    where p.id = p_personnel_id and p.user_id = v_uid;
  if not found then
    raise exception 'Empleado no encontrado' using errcode = 'P0002';
  end if;

  -- One payment of an employee and period at a time: a second call waits and then finds the
  -- first one's entry.
  perform pg_catalog.pg_advisory_xact_lock(
    pg_catalog.hashtextextended(v_uid::text || '/' || p_personnel_id || '/' || p_periodo, 0));

  select * into v_entry from public.payroll_payments pp
    where pp.user_id = v_uid and pp.personnel_id = p_personnel_id and pp.periodo = p_periodo
      and pp.hacienda_id is not distinct from v_employee.hacienda_id
    order by pp.created_at, pp.id
    limit 1
    for update;

  if found then
    update public.loans l
      set monto_pendiente = coalesce(l.monto_pendiente, 0) + back.total
      from (select lp.loan_id, sum(lp.monto) as total
            from public.loan_payments lp
            where lp.payroll_id = v_entry.id
            group by lp.loan_id) back
      where l.id = back.loan_id and l.user_id = v_uid;
    delete from public.loan_payments lp
      where lp.payroll_id = v_entry.id
        and exists (select 1 from public.loans l where l.id = lp.loan_id and l.user_id = v_uid);
  end if;

  v_base := coalesce(v_employee.salario_cop, v_employee.pago_cop_monto, v_employee.salary_cop, 0);
  v_usd := coalesce(v_employee.salario_usd_efectivo, v_employee.pago_usd_monto,
                    v_employee.salary_usd, 0);
  v_descuento := round(v_base / 15 * v_dias);

  -- The deduction repays loans and nothing else: never more than the employee owes (with what
  -- this entry repaid before given back above), nor more than the salary left after the days'
  -- discount, so the pay is reduced by exactly what reaches the loans.
  select coalesce(sum(coalesce(l.monto_pendiente, l.saldo_pendiente, l.monto_original, 0)), 0)
    into v_debt
  from public.loans l
  where l.user_id = v_uid and l.personnel_id = p_personnel_id
    and l.hacienda_id is not distinct from v_employee.hacienda_id
    and coalesce(l.monto_pendiente, l.saldo_pendiente, l.monto_original, 0) > 0;
  if v_abono > v_debt then
    raise exception 'El abono a préstamo (%) supera la deuda pendiente del empleado (%).',
      trim_scale(v_abono), trim_scale(v_debt) using errcode = '22023';
  end if;
  if v_abono > greatest(0, v_base - v_descuento) then
    raise exception 'El abono a préstamo (%) supera el salario que queda tras el descuento por días (%).',
      trim_scale(v_abono), trim_scale(greatest(0, v_base - v_descuento)) using errcode = '22023';
  end if;

  if v_entry.id is null then
    insert into public.payroll_payments (
      user_id, hacienda_id, personnel_id, periodo, fecha_pago, salario_base_cop,
      salario_usd_efectivo, dias_no_trabajados, descuento_dias, abono_prestamo, total_neto_cop,
      total_neto_usd, notas)
    values (
      v_uid, v_employee.hacienda_id, p_personnel_id, p_periodo,
      coalesce(p_fecha_pago, public.farm_today(v_employee.hacienda_id)), v_base, v_usd, v_dias,
      v_descuento, v_abono,
      greatest(0, v_base - v_descuento - v_abono), v_usd, coalesce(p_notas, ''))
    returning * into v_entry;
  else
    update public.payroll_payments pp set
      fecha_pago = coalesce(p_fecha_pago, public.farm_today(v_employee.hacienda_id)),
      salario_base_cop = v_base,
      salario_usd_efectivo = v_usd,
      dias_no_trabajados = v_dias,
      descuento_dias = v_descuento,
      abono_prestamo = v_abono,
      total_neto_cop = greatest(0, v_base - v_descuento - v_abono),
      total_neto_usd = v_usd,
      notas = coalesce(p_notas, '')
    where pp.id = v_entry.id
    returning * into v_entry;
  end if;

  v_remaining := v_abono;
  for v_loan in
    select l.id, coalesce(l.monto_pendiente, l.saldo_pendiente, l.monto_original, 0) as balance
    from public.loans l
    where l.user_id = v_uid and l.personnel_id = p_personnel_id
      and l.hacienda_id is not distinct from v_employee.hacienda_id
      and coalesce(l.monto_pendiente, l.saldo_pendiente, l.monto_original, 0) > 0
    order by l.fecha desc, l.created_at desc, l.id
    for update
  loop
    exit when v_remaining <= 0;
    v_part := least(v_remaining, v_loan.balance);
    insert into public.loan_payments (loan_id, fecha, monto, payroll_id)
    values (v_loan.id, v_entry.fecha_pago, v_part, v_entry.id);
    update public.loans l set monto_pendiente = greatest(0, v_loan.balance - v_part)
      where l.id = v_loan.id;
    v_remaining := v_remaining - v_part;
  end loop;

  return v_entry;
end
$$;
