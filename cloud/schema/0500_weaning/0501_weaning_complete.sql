-- Records the weaning of an open event, and the calf's "weaning" event in the feed.
-- A weaning may not be dated after the farm's today (it allowed one day more, as slack
-- for the server's day running ahead of the farm's).
create or replace function public.weaning_complete(
  p_weaning_event_id text, p_actual_date text, p_notes text default null
) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_id uuid := public.birth_parse_id(p_weaning_event_id, 'destete');
  v_event public.weaning_events;
  v_date date;
  v_notes text := nullif(btrim(coalesce(p_notes, '')), '');
begin
  select * into v_event from public.weaning_events w
  where w.id = v_id and w.user_id = v_uid
    and w.hacienda_id in (select public.owned_hacienda_ids())
  for update;
  if not found then
    raise exception 'Destete no encontrado.' using errcode = '42501';
  end if;
  if v_event.status not in ('pending', 'due', 'overdue') then
    raise exception 'Este destete ya está cerrado.' using errcode = '22023';
  end if;
  v_date := public.inventory_parse_date(p_actual_date, 'destete');
  if v_date < v_event.birth_date then
    raise exception 'La fecha de destete no puede ser anterior al nacimiento (%).',
      to_char(v_event.birth_date, 'DD/MM/YYYY') using errcode = '22007';
  end if;
  if v_date > public.farm_today(v_event.hacienda_id) then
    raise exception 'La fecha de destete no puede ser posterior a hoy.' using errcode = '22007';
  end if;
  if char_length(coalesce(v_notes, '')) > 20000 then
    raise exception 'Las notas no pueden superar 20000 caracteres.' using errcode = '22001';
  end if;

  update public.weaning_events w
  set status = 'completed', actual_weaning_date = v_date, notes = v_notes, updated_at = now()
  where w.id = v_id
  returning * into v_event;

  if v_event.child_animal_id is not null then
    insert into public.animal_events
      (user_id, hacienda_id, animal_id, event_type, occurred_at, source_module, source_id,
       payload, notes)
    values (v_uid, v_event.hacienda_id, v_event.child_animal_id, 'weaning', v_date, 'weaning',
            v_id::text,
            jsonb_build_object('weaning_status', 'completed',
                               'days_since_birth', v_date - v_event.birth_date,
                               'expected_weaning_date', v_event.expected_weaning_date),
            v_notes);
  end if;
  return to_jsonb(v_event);
end
$$;

revoke all on function public.weaning_complete(text, text, text) from public, anon;
grant execute on function public.weaning_complete(text, text, text) to authenticated, service_role;
