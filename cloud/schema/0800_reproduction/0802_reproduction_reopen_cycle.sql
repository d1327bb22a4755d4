-- The reopening note and the refresh take the farm's today.
-- Only the cycle of a female still active on the farm is reopened.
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
  if not exists (select 1 from public.animals a
                 where a.id = v_cycle.mother_animal_id and a.status = 'activo'
                   and a.deleted_at is null and a.hacienda_id = v_cycle.hacienda_id) then
    raise exception 'Sólo se reabre el ciclo de una hembra activa de la finca.' using errcode = '22023';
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

revoke all on function public.reproduction_reopen_cycle(uuid, text) from public, anon;
grant execute on function public.reproduction_reopen_cycle(uuid, text) to authenticated, service_role;
