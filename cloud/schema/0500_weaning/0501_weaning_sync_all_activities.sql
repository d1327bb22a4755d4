-- The review work days: one per farm and expected date inside the caller's window (the
-- weaning screen's setting, 90 days by default), one "weaning_review" task per open event,
-- linked back on the event. Touches only the caller's rows; a second run changes nothing.
-- The review window of each event is counted from its own farm's today.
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

revoke all on function public.weaning_sync_all_activities() from public, anon;
grant execute on function public.weaning_sync_all_activities() to authenticated, service_role;
