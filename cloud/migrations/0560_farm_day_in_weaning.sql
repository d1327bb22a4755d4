-- The farm's own day in the expected weanings (see 0160_farm_time_zone.sql): a weaning is due,
-- overdue or in the review window by its farm's today, and may not be recorded after it.

-- Changed: the status is taken on the calf's farm's today.
create or replace function public.weaning_follow_birth() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_calf public.animals;
  v_mother_code text;
  v_status text;
  v_current text;
begin
  if new.deleted_at is not null then
    delete from public.weaning_events w where w.birth_id = new.id;
    return null;
  end if;
  select * into v_calf from public.animals a where a.id = new.child_animal_id;
  select a.code into v_mother_code from public.animals a where a.id = new.mother_animal_id;
  select w.status into v_current from public.weaning_events w where w.birth_id = new.id;
  v_status := public.weaning_status_for(
    v_current, new.date + public.weaning_days_after_birth(), new.condition, v_calf.status,
    public.farm_today(coalesce(v_calf.hacienda_id, new.hacienda_id)));
  insert into public.weaning_events as w
    (user_id, hacienda_id, birth_id, child_animal_id, mother_animal_id, child_code, mother_label,
     birth_date, expected_weaning_date, status)
  values (new.user_id, coalesce(v_calf.hacienda_id, new.hacienda_id), new.id,
          new.child_animal_id, new.mother_animal_id,
          coalesce(new.child_code, v_calf.code, 'legacy-birth-' || new.id),
          coalesce(nullif(btrim(coalesce(new.mother_id, '')), ''), v_mother_code),
          new.date, new.date + public.weaning_days_after_birth(), v_status)
  on conflict (birth_id) do update
    set child_animal_id = excluded.child_animal_id,
        mother_animal_id = excluded.mother_animal_id,
        child_code = excluded.child_code,
        mother_label = excluded.mother_label,
        birth_date = excluded.birth_date,
        expected_weaning_date = excluded.expected_weaning_date,
        status = excluded.status,
        updated_at = now()
  where (w.child_animal_id, w.mother_animal_id, w.child_code, w.mother_label, w.birth_date,
         w.expected_weaning_date, w.status)
        is distinct from
        (excluded.child_animal_id, excluded.mother_animal_id, excluded.child_code,
         excluded.mother_label, excluded.birth_date, excluded.expected_weaning_date,
         excluded.status);
  return null;
end
$$;

-- Changed: the status is taken on the calf's farm's today.
create or replace function public.weaning_follow_calf() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  update public.weaning_events w
  set hacienda_id = new.hacienda_id,
      status = public.weaning_status_for(w.status, w.expected_weaning_date, b.condition,
                                         new.status, public.farm_today(new.hacienda_id)),
      updated_at = now()
  from public.births b
  where w.child_animal_id = new.id and b.id = w.birth_id
    and (w.hacienda_id is distinct from new.hacienda_id
         or w.status is distinct from
            public.weaning_status_for(w.status, w.expected_weaning_date, b.condition,
                                      new.status, public.farm_today(new.hacienda_id)));
  return null;
end
$$;

-- Changed: each open event takes its status on its own farm's today.
create or replace function public.weaning_refresh_statuses(p_user_id uuid default null) returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_count integer;
begin
  with farm_days as (
    select h.id, public.farm_today(h.id) as today from public.haciendas h
    where p_user_id is null or h.user_id = p_user_id
    union all
    select null::uuid, public.farm_today(null::uuid)
  )
  update public.weaning_events w
  set status = public.weaning_status_for(w.status, w.expected_weaning_date, b.condition,
                                         a.status, d.today),
      updated_at = now()
  from public.births b, public.animals a, farm_days d
  where b.id = w.birth_id and a.id = b.child_animal_id
    and d.id is not distinct from w.hacienda_id
    and (p_user_id is null or w.user_id = p_user_id)
    and w.status in ('pending', 'due', 'overdue')
    and w.status <> public.weaning_status_for(w.status, w.expected_weaning_date, b.condition,
                                              a.status, d.today);
  get diagnostics v_count = row_count;
  return v_count;
end
$$;

-- Changed: a weaning may not be dated after the farm's today (it allowed one day more, as slack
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

-- Changed: the review window of each event is counted from its own farm's today.
create or replace function public.weaning_sync_all_activities() returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_window integer;
  v_event record;
  v_activity_id uuid;
  v_task_id uuid;
  v_date_text text;
  v_linked integer := 0;
  v_created integer := 0;
begin
  perform public.weaning_refresh_statuses(v_uid);
  select least(365, greatest(1, round(case
           when jsonb_typeof(s.weaning_config -> 'visibility_window_days') = 'number'
             then (s.weaning_config ->> 'visibility_window_days')::numeric
           when (s.weaning_config ->> 'visibility_window_days') ~ '^\s*\d+(\.\d+)?\s*$'
             then btrim(s.weaning_config ->> 'visibility_window_days')::numeric
         end)))::integer
    into v_window
  from public.user_settings s where s.user_id = v_uid;
  v_window := coalesce(v_window, 90);

  for v_event in
    select w.* from public.weaning_events w
    join (select h.id, public.farm_today(h.id) as today from public.haciendas h
          where h.user_id = v_uid) d on d.id = w.hacienda_id
    where w.user_id = v_uid and w.hacienda_id in (select public.owned_hacienda_ids())
      and w.status in ('pending', 'due', 'overdue')
      and w.expected_weaning_date between d.today - v_window and d.today + v_window
    order by w.hacienda_id, w.expected_weaning_date, w.child_code, w.id
    for update of w
  loop
    v_date_text := to_char(v_event.expected_weaning_date, 'DD/MM/YYYY');
    v_task_id := coalesce(v_event.activity_task_id, gen_random_uuid());
    v_activity_id := null;
    -- The work day it is linked to, while it still stands on the expected date.
    if v_event.activity_id is not null then
      select a.id into v_activity_id from public.activities a
      where a.id = v_event.activity_id and a.user_id = v_uid
        and a.hacienda_id = v_event.hacienda_id and a.date = v_date_text
        and a.deleted_at is null;
    end if;
    if v_activity_id is null then
      -- A moved date: the task leaves its old work day.
      if v_event.activity_id is not null then
        update public.activities a
        set tasks = (select coalesce(jsonb_agg(t order by n), '[]'::jsonb)
                     from jsonb_array_elements(a.tasks) with ordinality as x (t, n)
                     where t ->> 'id' is distinct from v_task_id::text),
            updated_at = now()
        where a.id = v_event.activity_id and a.user_id = v_uid
          and a.tasks @> jsonb_build_array(jsonb_build_object('id', v_task_id::text));
      end if;
      select a.id into v_activity_id from public.activities a
      where a.user_id = v_uid and a.hacienda_id = v_event.hacienda_id and a.date = v_date_text
        and a.deleted_at is null
        and a.tasks @> '[{"kind": "weaning_review"}]'::jsonb
      order by a.created_at, a.id
      limit 1;
    end if;
    if v_activity_id is null then
      insert into public.activities (user_id, hacienda_id, date, title, tasks, notes, status)
      values (v_uid, v_event.hacienda_id, v_date_text, 'Revisión de destetes', '[]'::jsonb,
              'Destetes esperados para este día.', 'pending')
      returning id into v_activity_id;
      v_created := v_created + 1;
    end if;
    update public.activities a
    set tasks = a.tasks || jsonb_build_array(jsonb_build_object(
          'id', v_task_id::text,
          'description', 'Revisar destete de ' || v_event.child_code,
          'completed', false,
          'priority', case when v_event.status = 'overdue' then 'high' else 'medium' end,
          'kind', 'weaning_review',
          'locked', true)),
        updated_at = now()
    where a.id = v_activity_id
      and not a.tasks @> jsonb_build_array(jsonb_build_object('id', v_task_id::text));
    if v_event.activity_id is distinct from v_activity_id
       or v_event.activity_task_id is distinct from v_task_id then
      update public.weaning_events w
      set activity_id = v_activity_id, activity_task_id = v_task_id, updated_at = now()
      where w.id = v_event.id;
      v_linked := v_linked + 1;
    end if;
  end loop;
  return jsonb_build_object('linked', v_linked, 'activities_created', v_created,
                            'window_days', v_window);
end
$$;
