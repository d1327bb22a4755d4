-- Expected weanings: one per birth, kept by the database from the births and the calves; the
-- page only reads them, completes one with weaning_complete and asks for the review work days.

-- Days from birth to the expected weaning, in one place.
create function public.weaning_days_after_birth() returns integer
language sql immutable set search_path = ''
as $$ select 210 $$;

create table public.weaning_events (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  birth_id uuid not null unique references public.births (id) on delete cascade,
  child_animal_id uuid references public.animals (id) on delete set null,
  mother_animal_id uuid references public.animals (id) on delete set null,
  child_code text not null,
  mother_label text,
  birth_date date not null,
  expected_weaning_date date not null,
  actual_weaning_date date,
  status text not null default 'pending',
  notes text,
  activity_id uuid,
  activity_task_id uuid,
  source text not null default 'birth',
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint weaning_events_status_check
    check (status in ('pending', 'due', 'overdue', 'completed', 'cancelled', 'ineligible'))
);

create index weaning_events_farm_open_idx
  on public.weaning_events (hacienda_id, expected_weaning_date)
  where status in ('pending', 'due', 'overdue');
create index weaning_events_child_idx on public.weaning_events (child_animal_id);
create index weaning_events_mother_idx on public.weaning_events (mother_animal_id);

call public.apply_farm_row_rule('public.weaning_events');
revoke all on public.weaning_events from anon, authenticated;
grant select on public.weaning_events to authenticated;
grant all on public.weaning_events to service_role;

-- The status of an event on a day: a completed one stays; a stillborn is not weaned; a calf
-- that died or was sold before weaning cancels it; else by the days left to the expected date.
create function public.weaning_status_for(
  p_current text, p_expected date, p_condition text, p_calf_status text, p_today date
) returns text
language sql immutable set search_path = ''
as $$
  select case
    when p_current = 'completed' then 'completed'
    when p_condition = 'Muerto' then 'ineligible'
    when p_calf_status in ('muerto', 'vendido') then 'cancelled'
    when p_expected - p_today > 15 then 'pending'
    when p_expected - p_today >= 0 then 'due'
    else 'overdue'
  end
$$;

-- Follows every write of a birth: its event is made or brought up to date, or dropped when
-- the birth is deleted.
create function public.weaning_follow_birth() returns trigger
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
    public.farm_today());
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

create trigger births_weaning_event
  after insert or update on public.births
  for each row execute function public.weaning_follow_birth();

-- A calf that dies or is sold cancels its open weaning, whatever path changed it; one that
-- moves to another farm takes its event along.
create function public.weaning_follow_calf() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  update public.weaning_events w
  set hacienda_id = new.hacienda_id,
      status = public.weaning_status_for(w.status, w.expected_weaning_date, b.condition,
                                         new.status, public.farm_today()),
      updated_at = now()
  from public.births b
  where w.child_animal_id = new.id and b.id = w.birth_id
    and (w.hacienda_id is distinct from new.hacienda_id
         or w.status is distinct from
            public.weaning_status_for(w.status, w.expected_weaning_date, b.condition,
                                      new.status, public.farm_today()));
  return null;
end
$$;

create trigger animals_weaning_event
  after update of status, hacienda_id on public.animals
  for each row
  when (new.status is distinct from old.status or new.hacienda_id is distinct from old.hacienda_id)
  execute function public.weaning_follow_calf();

-- Brings the open events of one account (or of all, given null) to today's status.
create function public.weaning_refresh_statuses(p_user_id uuid default null) returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_today date := public.farm_today();
  v_count integer;
begin
  update public.weaning_events w
  set status = public.weaning_status_for(w.status, w.expected_weaning_date, b.condition,
                                         a.status, v_today),
      updated_at = now()
  from public.births b, public.animals a
  where b.id = w.birth_id and a.id = b.child_animal_id
    and (p_user_id is null or w.user_id = p_user_id)
    and w.status in ('pending', 'due', 'overdue')
    and w.status <> public.weaning_status_for(w.status, w.expected_weaning_date, b.condition,
                                              a.status, v_today);
  get diagnostics v_count = row_count;
  return v_count;
end
$$;

-- Records the weaning of an open event, and the calf's "weaning" event in the feed.
create function public.weaning_complete(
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
  if v_date > public.farm_today() + 1 then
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

-- The review work days: one per farm and expected date inside the caller's window (the
-- weaning screen's setting, 90 days by default), one "weaning_review" task per open event,
-- linked back on the event. Touches only the caller's rows; a second run changes nothing.
create function public.weaning_sync_all_activities() returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_today date;
  v_window integer;
  v_event record;
  v_activity_id uuid;
  v_task_id uuid;
  v_date_text text;
  v_linked integer := 0;
  v_created integer := 0;
begin
  perform public.weaning_refresh_statuses(v_uid);
  v_today := public.farm_today();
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
    where w.user_id = v_uid and w.hacienda_id in (select public.owned_hacienda_ids())
      and w.status in ('pending', 'due', 'overdue')
      and w.expected_weaning_date between v_today - v_window and v_today + v_window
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

-- Births and calves recorded before this module get their events, at today's status.
insert into public.weaning_events
  (user_id, hacienda_id, birth_id, child_animal_id, mother_animal_id, child_code, mother_label,
   birth_date, expected_weaning_date, status, source)
select b.user_id, coalesce(a.hacienda_id, b.hacienda_id), b.id, b.child_animal_id,
       b.mother_animal_id, coalesce(b.child_code, a.code, 'legacy-birth-' || b.id),
       nullif(btrim(coalesce(b.mother_id, '')), ''), b.date,
       b.date + public.weaning_days_after_birth(),
       public.weaning_status_for(null, b.date + public.weaning_days_after_birth(), b.condition,
                                 a.status, public.farm_today()),
       'backfill'
from public.births b
left join public.animals a on a.id = b.child_animal_id
where b.deleted_at is null
on conflict (birth_id) do nothing;

revoke all on function public.weaning_days_after_birth(),
  public.weaning_status_for(text, date, text, text, date), public.weaning_follow_birth(),
  public.weaning_follow_calf(), public.weaning_refresh_statuses(uuid)
  from public, anon, authenticated;
revoke all on function public.weaning_complete(text, text, text),
  public.weaning_sync_all_activities() from public, anon;
grant execute on function public.weaning_complete(text, text, text),
  public.weaning_sync_all_activities() to authenticated, service_role;
