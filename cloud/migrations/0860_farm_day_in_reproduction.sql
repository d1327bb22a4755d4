-- The farm's own day in reproduction (see 0160_farm_time_zone.sql): event, service and
-- palpation dates may not pass the farm's today, and the cycles' states and day counts are
-- taken on it.

-- Changed: a palpation may not be dated after its farm's today.
create or replace function public.palpation_records_check_date() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if new.palpation_date > public.farm_today(new.hacienda_id) then
    raise exception 'La fecha de la palpación no puede estar en el futuro.' using errcode = '22023';
  end if;
  return new;
end
$$;

-- Changed: a closed cycle ends on the farm's day of its closing.
create or replace function public.reproduction_cycle_states(p_hacienda_id uuid, p_cycle_id uuid, p_today date)
returns table (
  id uuid, waiting_period_days integer, cycle_status text, pregnancy_status text,
  conception_service_event_id uuid, conception_date date, open_days integer,
  postpartum_days integer, next_heat_due_date date, next_check_due_date date,
  next_reproduction_due_date date, next_reproduction_action text, is_due boolean,
  last_service_date date, last_service_mode text, last_heat_date date, last_check_date date,
  last_check_result text, total_services integer
)
language sql stable security definer set search_path = ''
as $$
  with cfg as (select s.*, public.farm_time_zone(p_hacienda_id) as zone
               from public.reproduction_settings(p_hacienda_id) s),
  base as (
    select c.id, c.species, c.calving_date, c.closed_at,
           case when c.closed_at is not null then c.waiting_period_days
                when c.species = 'bufalo' then cfg.vwp_bufalo else cfg.vwp_vacuno end as vwp,
           cfg.estrus, cfg.first_check, cfg.recheck,
           coalesce((c.closed_at at time zone cfg.zone)::date, p_today) as end_day
    from public.reproduction_cycles c cross join cfg
    where c.hacienda_id = p_hacienda_id and c.deleted_at is null
      and (p_cycle_id is null or c.id = p_cycle_id)
  ),
  seen as (
    select b.*, d.event_type as d_type, d.event_date as d_date, d.pregnancy_check_result as d_result,
           d.linked_service_event_id as d_link, agg.*, ls.id as ls_id, ls.service_mode as ls_mode,
           lk.event_date as lk_date, lk.pregnancy_check_result as lk_result
    from base b
    left join lateral (
      select e.event_type, e.event_date, e.pregnancy_check_result, e.linked_service_event_id
      from public.reproduction_events e
      where e.cycle_id = b.id and e.deleted_at is null
        and (e.event_type in ('heat', 'service', 'pregnancy_loss')
             or (e.event_type = 'pregnancy_check' and e.pregnancy_check_result in ('positive', 'negative')))
      order by e.event_date desc, e.created_at desc
      limit 1
    ) d on true
    left join lateral (
      select max(e.event_date) filter (where e.event_type = 'service') as s_date,
             max(e.event_date) filter (where e.event_type = 'heat') as h_date,
             count(*) filter (where e.event_type = 'service')::integer as services
      from public.reproduction_events e
      where e.cycle_id = b.id and e.deleted_at is null
    ) agg on true
    left join lateral (
      select e.id, e.service_mode from public.reproduction_events e
      where e.cycle_id = b.id and e.deleted_at is null and e.event_type = 'service'
      order by e.event_date desc, e.created_at desc limit 1
    ) ls on true
    left join lateral (
      select e.event_date, e.pregnancy_check_result from public.reproduction_events e
      where e.cycle_id = b.id and e.deleted_at is null and e.event_type = 'pregnancy_check'
      order by e.event_date desc, e.created_at desc limit 1
    ) lk on true
  ),
  conceived as (
    select r.*, conc.id as conc_id, conc.event_date as conc_date
    from seen r
    left join lateral (
      select e.id, e.event_date from public.reproduction_events e
      where r.d_type = 'pregnancy_check' and r.d_result = 'positive'
        and e.cycle_id = r.id and e.deleted_at is null and e.event_type = 'service'
        and (e.id = r.d_link or (r.d_link is null and e.event_date <= r.d_date))
      order by e.event_date desc, e.created_at desc limit 1
    ) conc on true
  ),
  planned as (
    select c.*,
      case
        when c.closed_at is not null then null
        when c.d_type is null or c.d_type in ('heat', 'pregnancy_loss') then 'vigilar_celo'
        when c.d_type = 'service' then 'chequeo_prenez'
        when c.d_result = 'negative' then 'vigilar_celo'
        when c.conc_date is not null and c.d_date >= c.conc_date + c.recheck then 'preparar_parto'
        else 'confirmacion_prenez'
      end as action,
      case
        when c.closed_at is not null then null
        when c.d_type is null then c.calving_date + c.vwp
        when c.d_type = 'service' then c.d_date + c.first_check
        when c.d_type = 'pregnancy_check' and c.d_result = 'positive' then
          case when c.conc_date is null then c.d_date + c.recheck
               when c.d_date >= c.conc_date + c.recheck
                 then c.conc_date + public.reproduction_gestation_days(c.species)
               else c.conc_date + c.recheck end
        else c.d_date + c.estrus
      end as due
    from conceived c
  )
  select p.id, p.vwp,
    case
      when p.closed_at is not null then 'cerrada'
      when p.d_type is null then case when p_today < p.calving_date + p.vwp then 'postparto' else 'apta_servicio' end
      when p.d_type = 'heat' then 'en_celo'
      when p.d_type = 'service' then
        case when p_today < p.d_date + p.first_check then 'servida' else 'chequeo_pendiente' end
      when p.d_type = 'pregnancy_check' and p.d_result = 'positive' then 'prenada'
      else 'abierta'
    end,
    case
      when p.d_type = 'service' then 'unknown'
      when p.d_type = 'pregnancy_check' and p.d_result = 'positive' then 'confirmed'
      when p.d_type = 'pregnancy_loss' then 'loss'
      else 'open'
    end,
    p.conc_id, p.conc_date,
    greatest(0, coalesce(p.conc_date, p.end_day) - p.calving_date),
    greatest(0, p.end_day - p.calving_date),
    case when p.action = 'vigilar_celo' then p.due
         when p.closed_at is null and p.d_type = 'service' then p.d_date + p.estrus end,
    case when p.action in ('chequeo_prenez', 'confirmacion_prenez') then p.due end,
    p.due, p.action,
    p.closed_at is null and p.due is not null and p.due <= p_today,
    p.s_date, p.ls_mode, p.h_date, p.lk_date, p.lk_result, coalesce(p.services, 0)
  from planned p
$$;

-- Changed: the cycle is refreshed as of the farm's today.
create or replace function public.reproduction_sync_birth(p_birth public.births) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_cycle_id uuid;
  v_created boolean;
  v_latest public.reproduction_cycles;
  v_closed integer;
begin
  insert into public.reproduction_cycles
    (user_id, hacienda_id, mother_animal_id, birth_id, species, calving_date)
  values (p_birth.user_id, p_birth.hacienda_id, p_birth.mother_animal_id, p_birth.id,
          public.reproduction_species(p_birth.animal_type), p_birth.date)
  on conflict (birth_id) do update
    set mother_animal_id = excluded.mother_animal_id, species = excluded.species,
        calving_date = excluded.calving_date
    where (reproduction_cycles.mother_animal_id, reproduction_cycles.species, reproduction_cycles.calving_date)
      is distinct from (excluded.mother_animal_id, excluded.species, excluded.calving_date)
  returning id, (xmax = 0) into v_cycle_id, v_created;
  if v_cycle_id is null then
    select id into v_cycle_id from public.reproduction_cycles where birth_id = p_birth.id;
    v_created := false;
  end if;

  select * into v_latest from public.reproduction_cycles
  where mother_animal_id = p_birth.mother_animal_id and deleted_at is null
  order by calving_date desc, created_at desc limit 1;

  update public.reproduction_cycles
  set closed_at = now(), cycle_status = 'cerrada', next_reproduction_action = null,
      next_reproduction_due_date = null
  where mother_animal_id = p_birth.mother_animal_id and id <> v_latest.id
    and closed_at is null and deleted_at is null;
  get diagnostics v_closed = row_count;

  update public.pregnancy_records
  set status = 'parto'
  where mother_animal_id = p_birth.mother_animal_id and status = 'active' and deleted_at is null
    and service_date < v_latest.calving_date;

  perform public.reproduction_refresh_cycles(p_birth.hacienda_id, v_cycle_id,
                                             public.farm_today(p_birth.hacienda_id));
  return jsonb_build_object('cycle_id', v_cycle_id, 'created', v_created, 'closed_cycles', v_closed);
end
$$;

-- Changed: without a day from the page, the farm's today.
create or replace function public.reproduction_get_dashboard(
  p_include_closed boolean default false, p_hacienda_id uuid default null, p_today date default null
) returns jsonb
language plpgsql security definer set search_path = ''
as $$
begin
  perform public.reproduction_require_farm(p_hacienda_id);
  return coalesce((select jsonb_agg(r) from public.reproduction_dashboard_rows(
    p_hacienda_id, coalesce(p_include_closed, false),
    coalesce(p_today, public.farm_today(p_hacienda_id))) r), '[]'::jsonb);
end
$$;

-- Changed: the event may not be dated after the farm's today; the cycle is refreshed as of it.
create or replace function public.reproduction_register_event(
  p_cycle_id uuid, p_event_type text, p_event_date date,
  p_service_mode text default null, p_sire_animal_id uuid default null, p_sire_label text default null,
  p_pregnancy_check_method text default null, p_pregnancy_check_result text default null,
  p_linked_service_event_id uuid default null, p_notes text default null,
  p_semen_code text default null, p_semen_breed text default null, p_semen_origin text default null,
  p_donor_mother_id uuid default null, p_recipient_mother_id uuid default null,
  p_embryo_code text default null,
  p_loss_gestational_age_days integer default null, p_loss_cause text default null,
  p_loss_treatment text default null
) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_cycle public.reproduction_cycles;
  v_event public.reproduction_events;
  v_pregnancy_state text;
  v_pregnancy_date date;
begin
  if auth.uid() is null then
    raise exception 'No hay una sesión iniciada.' using errcode = '42501';
  end if;
  select * into v_cycle from public.reproduction_cycles c
  where c.id = p_cycle_id and c.user_id = auth.uid() and c.deleted_at is null
    and c.hacienda_id in (select public.owned_hacienda_ids())
  for update;
  if not found then
    raise exception 'Ciclo reproductivo no encontrado.' using errcode = '42501';
  end if;
  if p_event_type is null
     or p_event_type not in ('heat', 'service', 'pregnancy_check', 'pregnancy_loss', 'cycle_note') then
    raise exception 'Tipo de evento no reconocido.' using errcode = '22023';
  end if;
  if p_event_date is null then
    raise exception 'La fecha del evento es obligatoria.' using errcode = '22023';
  end if;
  if p_event_date > public.farm_today(v_cycle.hacienda_id) then
    raise exception 'La fecha del evento no puede estar en el futuro.' using errcode = '22023';
  end if;
  if v_cycle.closed_at is not null then
    raise exception 'El ciclo está cerrado. Reábrelo para registrar eventos.' using errcode = '22023';
  end if;
  if p_event_date < v_cycle.calving_date then
    raise exception 'La fecha (%) es anterior al parto del ciclo (%).', p_event_date, v_cycle.calving_date
      using errcode = '22023';
  end if;

  perform public.reproduction_farm_animal(p_sire_animal_id, v_cycle.hacienda_id, 'El toro indicado');
  perform public.reproduction_farm_animal(p_donor_mother_id, v_cycle.hacienda_id, 'La donante indicada');
  perform public.reproduction_farm_animal(p_recipient_mother_id, v_cycle.hacienda_id, 'La receptora indicada');
  if p_linked_service_event_id is not null and not exists (
    select 1 from public.reproduction_events e
    where e.id = p_linked_service_event_id and e.cycle_id = v_cycle.id and e.event_type = 'service'
      and e.deleted_at is null) then
    raise exception 'El servicio vinculado no pertenece a este ciclo.' using errcode = '42501';
  end if;
  if p_service_mode is not null and p_service_mode not in ('natural', 'ia', 'te', 'fiv') then
    raise exception 'Modo de servicio no reconocido.' using errcode = '22023';
  end if;
  if p_pregnancy_check_method is not null
     and p_pregnancy_check_method not in ('ultrasound', 'palpation', 'pag_blood', 'pag_milk', 'other') then
    raise exception 'Método de chequeo no reconocido.' using errcode = '22023';
  end if;
  if p_pregnancy_check_result is not null
     and p_pregnancy_check_result not in ('positive', 'negative', 'inconclusive') then
    raise exception 'Resultado de chequeo no reconocido.' using errcode = '22023';
  end if;
  if p_loss_gestational_age_days is not null and p_loss_gestational_age_days not between 0 and 320 then
    raise exception 'La edad gestacional debe estar entre 0 y 320 dias.' using errcode = '22023';
  end if;

  -- Where the pregnancy stands: the latest positive check, negative check or loss.
  select case when e.event_type = 'pregnancy_loss' then 'loss' else e.pregnancy_check_result end,
         e.event_date
    into v_pregnancy_state, v_pregnancy_date
  from public.reproduction_events e
  where e.cycle_id = v_cycle.id and e.deleted_at is null
    and (e.event_type = 'pregnancy_loss'
         or (e.event_type = 'pregnancy_check' and e.pregnancy_check_result in ('positive', 'negative')))
  order by e.event_date desc, e.created_at desc limit 1;

  if p_event_type = 'pregnancy_check' and not exists (
    select 1 from public.reproduction_events e
    where e.cycle_id = v_cycle.id and e.event_type = 'service' and e.deleted_at is null) then
    raise exception 'No hay un servicio registrado en este ciclo. Registra primero el servicio antes del chequeo.'
      using errcode = '22023';
  end if;
  if p_event_type = 'pregnancy_loss' and v_pregnancy_state is distinct from 'positive' then
    raise exception 'No hay un chequeo positivo previo en este ciclo. La perdida solo aplica tras una prenez confirmada.'
      using errcode = '22023';
  end if;
  if p_event_type = 'service' and v_pregnancy_state = 'positive' then
    raise exception 'Hay un chequeo positivo del %. Para registrar un nuevo servicio, antes registra una perdida de preñez.',
      v_pregnancy_date using errcode = '22023';
  end if;

  insert into public.reproduction_events (
    user_id, hacienda_id, cycle_id, mother_animal_id, event_type, event_date, service_mode,
    sire_animal_id, sire_label, pregnancy_check_method, pregnancy_check_result,
    linked_service_event_id, notes, semen_code, semen_breed, semen_origin, donor_mother_id,
    recipient_mother_id, embryo_code, loss_gestational_age_days, loss_cause, loss_treatment)
  values (
    v_cycle.user_id, v_cycle.hacienda_id, v_cycle.id, v_cycle.mother_animal_id, p_event_type,
    p_event_date,
    case when p_event_type = 'service' then coalesce(p_service_mode, 'natural') end,
    case when p_event_type = 'service' then p_sire_animal_id end,
    case when p_event_type = 'service' then public.reproduction_text(p_sire_label, 200, 'El toro o referencia') end,
    case when p_event_type = 'pregnancy_check' then p_pregnancy_check_method end,
    case when p_event_type = 'pregnancy_check' then coalesce(p_pregnancy_check_result, 'inconclusive') end,
    case when p_event_type = 'pregnancy_check' then p_linked_service_event_id end,
    public.reproduction_text(p_notes, 2000, 'Las notas'),
    public.reproduction_text(p_semen_code, 200, 'El código de semen'),
    public.reproduction_text(p_semen_breed, 200, 'La raza del semen'),
    public.reproduction_text(p_semen_origin, 200, 'La procedencia del semen'),
    p_donor_mother_id, p_recipient_mother_id,
    public.reproduction_text(p_embryo_code, 200, 'El código de embrión'),
    case when p_event_type = 'pregnancy_loss' then p_loss_gestational_age_days end,
    public.reproduction_text(p_loss_cause, 200, 'La causa'),
    public.reproduction_text(p_loss_treatment, 500, 'El tratamiento'))
  returning * into v_event;

  perform public.reproduction_refresh_cycles(v_cycle.hacienda_id, v_cycle.id,
                                             public.farm_today(v_cycle.hacienda_id));
  return jsonb_build_object(
    'cycle', public.reproduction_cycle_json(v_cycle.id),
    'event', to_jsonb(v_event) - 'user_id' - 'created_by_profile_id');
end
$$;

-- Changed: the reopening note and the refresh take the farm's today.
create or replace function public.reproduction_reopen_cycle(p_cycle_id uuid, p_reason text) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_cycle public.reproduction_cycles;
  v_reason text := btrim(coalesce(p_reason, ''));
begin
  if auth.uid() is null then
    raise exception 'No hay una sesión iniciada.' using errcode = '42501';
  end if;
  select * into v_cycle from public.reproduction_cycles c
  where c.id = p_cycle_id and c.user_id = auth.uid() and c.deleted_at is null
    and c.hacienda_id in (select public.owned_hacienda_ids())
  for update;
  if not found then
    raise exception 'Ciclo reproductivo no encontrado.' using errcode = '42501';
  end if;
  if char_length(v_reason) < 3 then
    raise exception 'La razón debe tener al menos 3 caracteres.' using errcode = '22023';
  end if;
  if char_length(v_reason) > 500 then
    raise exception 'La razón no puede superar 500 caracteres.' using errcode = '22001';
  end if;
  if v_cycle.closed_at is null then
    return jsonb_build_object('cycle_id', v_cycle.id, 'reopened', false, 'previous_closed_at', null,
                              'reason', v_reason, 'message', 'El ciclo ya estaba abierto.');
  end if;
  if exists (select 1 from public.reproduction_cycles c
             where c.mother_animal_id = v_cycle.mother_animal_id and c.id <> v_cycle.id
               and c.closed_at is null and c.deleted_at is null
               and c.calving_date >= v_cycle.calving_date) then
    raise exception 'La hembra tiene un ciclo abierto más reciente; ciérralo antes de reabrir este.'
      using errcode = '22023';
  end if;

  update public.reproduction_cycles set closed_at = null, cycle_status = 'postparto'
  where id = v_cycle.id;
  insert into public.reproduction_events
    (user_id, hacienda_id, cycle_id, mother_animal_id, event_type, event_date, notes)
  values (v_cycle.user_id, v_cycle.hacienda_id, v_cycle.id, v_cycle.mother_animal_id, 'cycle_note',
          greatest(public.farm_today(v_cycle.hacienda_id), v_cycle.calving_date),
          'Ciclo reabierto: ' || v_reason);
  perform public.reproduction_refresh_cycles(v_cycle.hacienda_id, v_cycle.id,
                                             public.farm_today(v_cycle.hacienda_id));
  return jsonb_build_object('cycle_id', v_cycle.id, 'reopened', true,
                            'previous_closed_at', v_cycle.closed_at, 'reason', v_reason,
                            'message', 'Ciclo reabierto.');
end
$$;

-- Changed: the summaries are taken as of the farm's today.
create or replace function public.reproduction_get_animal_summaries(p_animal_ids uuid[], p_hacienda_id uuid)
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_today date;
begin
  perform public.reproduction_require_farm(p_hacienda_id);
  v_today := public.farm_today(p_hacienda_id);
  if cardinality(coalesce(p_animal_ids, '{}')) > 50000 then
    raise exception 'Demasiados animales en una sola consulta (máximo 50000).' using errcode = '54000';
  end if;
  return coalesce((
    select jsonb_agg(jsonb_build_object(
      'animal_id', a.id, 'reproduction_status', s.cycle_status,
      'pregnancy_status', s.pregnancy_status, 'open_days', s.open_days,
      'last_service_date', s.last_service_date,
      'next_reproduction_due_date', s.next_reproduction_due_date,
      'last_heat_date', s.last_heat_date, 'last_check_date', s.last_check_date))
    from public.animals a
    cross join lateral (
      select c.id from public.reproduction_cycles c
      where c.mother_animal_id = a.id and c.hacienda_id = p_hacienda_id and c.deleted_at is null
      order by c.closed_at is not null, c.calving_date desc limit 1
    ) latest
    cross join lateral public.reproduction_cycle_states(p_hacienda_id, latest.id, v_today) s
    where a.id = any (p_animal_ids) and a.hacienda_id = p_hacienda_id and a.user_id = auth.uid()
  ), '[]'::jsonb);
end
$$;

-- Changed: a service may not be dated after the farm's today.
create or replace function public.register_pregnancy(
  p_mother_animal_id uuid, p_service_date date, p_hacienda_id uuid,
  p_sire_animal_id uuid default null, p_sire_label text default null, p_notes text default null
) returns uuid
language plpgsql security definer set search_path = ''
as $$
declare
  v_mother public.animals;
  v_id uuid;
begin
  perform public.reproduction_require_farm(p_hacienda_id);
  select * into v_mother from public.animals a
  where a.id = p_mother_animal_id and a.hacienda_id = p_hacienda_id and a.user_id = auth.uid()
    and a.deleted_at is null
  for update;
  if not found then
    raise exception 'La hembra indicada no pertenece a esta hacienda.' using errcode = '42501';
  end if;
  perform public.reproduction_farm_animal(p_sire_animal_id, p_hacienda_id, 'El toro indicado');
  if p_service_date is null then
    raise exception 'La fecha de servicio es obligatoria.' using errcode = '22023';
  end if;
  if p_service_date > public.farm_today(p_hacienda_id) then
    raise exception 'La fecha de servicio no puede estar en el futuro.' using errcode = '22023';
  end if;

  update public.pregnancy_records set status = 'replaced'
  where mother_animal_id = v_mother.id and status = 'active' and deleted_at is null;
  insert into public.pregnancy_records (user_id, hacienda_id, mother_animal_id, sire_animal_id,
    service_date, expected_calving_date, status, sire_label, notes)
  values (v_mother.user_id, p_hacienda_id, v_mother.id, p_sire_animal_id, p_service_date,
    p_service_date + public.reproduction_gestation_days(public.reproduction_species(v_mother.animal_type)),
    'active', public.reproduction_text(p_sire_label, 200, 'El toro o referencia'),
    public.reproduction_text(p_notes, 2000, 'Las notas'))
  returning id into v_id;
  return v_id;
end
$$;

-- Changed: the figures are taken as of the farm's today.
create or replace function public.reproduction_get_kpis(
  p_hacienda_id uuid, p_from date default null, p_to date default null
) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_today date;
  v_result jsonb;
begin
  perform public.reproduction_require_farm(p_hacienda_id);
  v_today := public.farm_today(p_hacienda_id);
  if p_from is not null and p_to is not null and p_from > p_to then
    raise exception 'El periodo no es válido: la fecha inicial es posterior a la final.' using errcode = '22023';
  end if;

  with items as materialized (
    select r as item, (r ->> 'closed_at') is null and r ->> 'cycle_status' <> 'cerrada' as active,
           r ->> 'cycle_status' as status, (r ->> 'open_days')::integer as open_days,
           (r ->> 'total_services')::integer as services
    from public.reproduction_dashboard_rows(p_hacienda_id, true, v_today) r
    where (p_from is null or (r ->> 'calving_date')::date >= p_from)
      and (p_to is null or (r ->> 'calving_date')::date <= p_to)
  ),
  counts as (
    select count(*) as total,
           count(*) filter (where active) as active,
           count(*) filter (where active and status = 'prenada') as pregnant,
           count(*) filter (where active and status = 'abierta') as open,
           count(*) filter (where active and status in ('servida', 'chequeo_pendiente', 'prenada')) as serviced,
           avg(open_days) filter (where active and open_days > 0) as avg_open,
           avg(open_days) filter (where active and status = 'prenada' and open_days > 0) as avg_open_pregnant,
           count(*) filter (where active and services >= 3 and status in ('abierta', 'chequeo_pendiente')) as repeaters,
           count(*) filter (where active and status = 'abierta' and open_days > 120) as prolonged,
           count(*) filter (where active and status <> 'prenada' and open_days > 150) as long_open
    from items
  ),
  distribution as (
    select jsonb_object_agg(status, n) as map from (
      select s.status, coalesce(x.n, 0) as n
      from unnest(array['postparto', 'apta_servicio', 'en_celo', 'servida', 'chequeo_pendiente',
                        'prenada', 'abierta', 'cerrada']) as s(status)
      left join (select case when item ->> 'closed_at' is not null then 'cerrada' else status end as status,
                        count(*) as n
                 from items group by 1) x using (status)
      union all
      select x.status, x.n from (
        select case when item ->> 'closed_at' is not null then 'cerrada' else status end as status, count(*) as n
        from items group by 1) x
      where x.status not in ('postparto', 'apta_servicio', 'en_celo', 'servida', 'chequeo_pendiente',
                             'prenada', 'abierta', 'cerrada')
    ) d
  ),
  cycles as (
    select c.* from public.reproduction_cycles c
    where c.hacienda_id = p_hacienda_id and c.deleted_at is null
      and (p_from is null or c.calving_date >= p_from) and (p_to is null or c.calving_date <= p_to)
  ),
  intervals as (
    select d - lag(d) over (partition by mother order by d) as days
    from (select distinct c.mother_animal_id as mother, c.calving_date as d from cycles c) x
  ),
  conceived as (
    select c.id, (select count(*) from public.reproduction_events e
                  where e.cycle_id = c.id and e.event_type = 'service' and e.deleted_at is null
                    and e.event_date <= c.conception_date) as services
    from cycles c where c.conception_service_event_id is not null
  ),
  losses as (
    select count(*) filter (where e.event_type = 'pregnancy_loss') as lost,
           count(distinct e.cycle_id) filter (where e.event_type = 'pregnancy_check'
                                              and e.pregnancy_check_result = 'positive') as confirmed
    from public.reproduction_events e join cycles c on c.id = e.cycle_id
    where e.deleted_at is null
  ),
  first_calvings as (
    select (min(c.calving_date) - a.birth_date) / 30.4375 as months
    from cycles c join public.animals a on a.id = c.mother_animal_id
    where a.birth_date is not null
    group by c.mother_animal_id, a.birth_date
    having min(c.calving_date) > a.birth_date
  ),
  dams as (
    select count(distinct c.mother_animal_id) filter (where a.status = 'activo') as active_dams,
           count(distinct c.mother_animal_id) filter (
             where a.status = 'activo' and c.calving_date > v_today - 365 and c.calving_date <= v_today) as calved
    from cycles c join public.animals a on a.id = c.mother_animal_id
  ),
  months as (
    select to_char(m, 'YYYY-MM') as ym,
           (select count(*) from cycles c where date_trunc('month', c.calving_date) = m) as n
    from generate_series(date_trunc('month', v_today) - interval '11 months', date_trunc('month', v_today),
                         interval '1 month') as m
  ),
  sires as (
    select e.sire_animal_id, a.code, a.display_name, count(*) as services,
           count(*) filter (where exists (select 1 from cycles c where c.conception_service_event_id = e.id)) as pregnancies
    from public.reproduction_events e
    join cycles c on c.id = e.cycle_id
    join public.animals a on a.id = e.sire_animal_id
    where e.event_type = 'service' and e.deleted_at is null
    group by e.sire_animal_id, a.code, a.display_name
    order by count(*) desc, a.code
    limit 10
  )
  select jsonb_build_object(
    'total_cycles', k.total, 'active_cycles', k.active, 'pregnant_count', k.pregnant,
    'pregnancy_rate', case when k.active > 0 then k.pregnant * 100.0 / k.active else 0 end,
    'open_count', k.open,
    'open_rate', case when k.active > 0 then k.open * 100.0 / k.active else 0 end,
    'serviced_count', k.serviced, 'avg_open_days', coalesce(k.avg_open, 0),
    'avg_open_days_pregnant', coalesce(k.avg_open_pregnant, 0),
    'status_distribution', (select map from distribution),
    'repeaters_count', k.repeaters, 'prolonged_open_count', k.prolonged,
    'long_open_days_count', k.long_open, 'generated_at', to_char(now() at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'),
    'avg_calving_interval_days', (select avg(days) from intervals where days > 0),
    'calving_interval_sample', (select count(*) from intervals where days > 0),
    'avg_services_per_conception', (select avg(services) from conceived),
    'conceived_cycles_sample', (select count(*) from conceived),
    'loss_count', (select lost from losses),
    'confirmed_pregnancies_count', (select confirmed from losses),
    'loss_rate', (select case when confirmed > 0 then lost * 100.0 / confirmed else 0 end from losses),
    'first_calving_age_months', (select avg(months) from first_calvings),
    'first_calving_sample', (select count(*) from first_calvings),
    'calved_last_12m_count', (select calved from dams),
    'active_dams_count', (select active_dams from dams),
    'calved_last_12m_rate', (select case when active_dams > 0 then calved * 100.0 / active_dams else 0 end from dams),
    'monthly_calving_distribution', (select jsonb_agg(jsonb_build_object('ym', ym, 'count', n) order by ym) from months),
    'top_sires', coalesce((select jsonb_agg(jsonb_build_object(
        'sire_animal_id', sire_animal_id, 'sire_code', code, 'sire_name', display_name,
        'services', services, 'pregnancies', pregnancies,
        'pregnancy_rate', case when services > 0 then pregnancies * 100.0 / services else 0 end))
      from sires), '[]'::jsonb))
  into v_result
  from counts k;
  return v_result;
end
$$;
