-- Puts every cycle of the farm whose task is missing, misplaced or stale where it belongs.
create or replace function public.reproduction_sync_follow_ups(p_hacienda_id uuid, p_today date) returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_window integer := (select s.visibility from public.reproduction_settings(p_hacienda_id) s);
  v_row record;
  v_activity uuid;
  v_task_id text;
  v_moved integer := 0;
begin
  for v_row in
    with wanted as (
      select c.id, c.user_id, c.activity_id, c.activity_task_id,
             case when c.closed_at is null and c.deleted_at is null
                       and c.next_reproduction_due_date is not null
                       and c.next_reproduction_due_date <= p_today + v_window
                  then to_char(c.next_reproduction_due_date, 'DD/MM/YYYY') end as want_date,
             public.reproduction_follow_up_description(c.next_reproduction_action, a.code) as want_text,
             row_number() over () as seq
      from public.reproduction_cycles c
      join public.animals a on a.id = c.mother_animal_id
      where c.hacienda_id = p_hacienda_id
    ),
    -- Each activity's tasks are read once (the first task of each id), not once per cycle that
    -- points into it: a day's activity holds the tasks of many cycles.
    have as (
      select distinct on (act.id, t.task ->> 'id')
             act.id as activity_id, t.task ->> 'id' as task_id, act.date as have_date,
             t.task ->> 'description' as have_text
      from public.activities act
      cross join lateral jsonb_array_elements(act.tasks) with ordinality t(task, n)
      where act.id in (select w.activity_id from wanted w) and act.deleted_at is null
      order by act.id, t.task ->> 'id', t.n
    )
    select w.id, w.user_id, w.activity_id, w.activity_task_id, w.want_date, w.want_text,
           t.have_date, t.have_text
    from wanted w
    left join have t on t.activity_id = w.activity_id and t.task_id = w.activity_task_id
    where (w.want_date is distinct from t.have_date)
       or (w.want_date is not null and w.want_text is distinct from t.have_text)
       or (w.want_date is null and w.activity_id is not null)
    -- Tasks are added to a day in the order the cycles are read.
    order by w.seq
  loop
    if v_row.activity_id is not null then
      update public.activities act
      set tasks = coalesce((select jsonb_agg(task) from jsonb_array_elements(act.tasks) task
                            where task ->> 'id' is distinct from v_row.activity_task_id), '[]'::jsonb)
      where act.id = v_row.activity_id;
      delete from public.activities act
      where act.id = v_row.activity_id and act.tasks = '[]'::jsonb
        and act.title = public.reproduction_follow_up_title();
    end if;

    if v_row.want_date is null then
      update public.reproduction_cycles set activity_id = null, activity_task_id = null where id = v_row.id;
    else
      select act.id into v_activity from public.activities act
      where act.hacienda_id = p_hacienda_id and act.user_id = v_row.user_id
        and act.date = v_row.want_date and act.deleted_at is null
      order by act.created_at
      limit 1
      for update;
      if v_activity is null then
        insert into public.activities (user_id, hacienda_id, date, title, tasks, notes, status)
        values (v_row.user_id, p_hacienda_id, v_row.want_date, public.reproduction_follow_up_title(),
                '[]'::jsonb, '', 'pending')
        returning id into v_activity;
      end if;
      v_task_id := 'reproduction-' || v_row.id::text;
      update public.activities act
      set tasks = act.tasks || jsonb_build_array(jsonb_build_object(
        'id', v_task_id, 'description', v_row.want_text, 'completed', false,
        'priority', 'medium', 'kind', 'reproduction_follow_up', 'cycle_id', v_row.id))
      where act.id = v_activity;
      update public.reproduction_cycles
      set activity_id = v_activity, activity_task_id = v_task_id
      where id = v_row.id;
    end if;
    v_moved := v_moved + 1;
  end loop;
  return v_moved;
end
$$;

revoke all on function public.reproduction_sync_follow_ups(uuid, date) from public, anon, authenticated;
