-- Writes a normalised backup into the caller's farm in one transaction and answers the rows
-- written per group and the farm's id. Any failure writes nothing.
-- Changed: restored rows without a date take the farm's today, not the server's, and a dose
-- without its instant is put at the farm's midnight of its treatment's start.
create or replace function public.import_backup_bundle(backup_payload jsonb, overwrite_existing boolean default false)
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
  v_today date;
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
  v_today := public.farm_today(v_farm);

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
    select v_uid, v_farm, coalesce((e ->> 'fecha_aplicacion')::date, v_today),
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
    select v_uid, v_farm, coalesce((e ->> 'date')::date, v_today),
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
              coalesce(v_rec ->> 'periodo', ''), coalesce((v_rec ->> 'fecha_pago')::date, v_today),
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
              coalesce((v_rec ->> 'fecha')::date, v_today), (v_rec ->> 'monto_original')::numeric,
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
              coalesce((v_rec ->> 'entry_date')::date, v_today),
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
      values (v_id::uuid, v_uid, v_farm, v_ref::uuid, coalesce((v_rec ->> 'date')::date, v_today),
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
      values (v_id::uuid, v_uid, v_farm, coalesce((v_rec ->> 'date')::date, v_today),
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
              coalesce((v_rec ->> 'fecha_inicio')::date, v_today),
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
                         coalesce((v_rec ->> 'fecha_inicio')::date, v_today)::timestamp
                           at time zone public.farm_time_zone(v_farm)),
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

revoke all on function public.import_backup_bundle(jsonb, boolean) from public, anon;
grant execute on function public.import_backup_bundle(jsonb, boolean) to authenticated, service_role;
