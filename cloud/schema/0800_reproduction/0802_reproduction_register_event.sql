-- The event may not be dated after the farm's today; the cycle is refreshed as of it.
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

revoke all on function public.reproduction_register_event(uuid, text, date, text, uuid, text, text, text, uuid, text, text, text, text, uuid, uuid, text, integer, text, text) from public, anon;
grant execute on function public.reproduction_register_event(uuid, text, date, text, uuid, text, text, text, uuid, text, text, text, text, uuid, uuid, text, integer, text, text) to authenticated, service_role;
