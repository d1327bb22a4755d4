-- The reproduction dashboard derives its cycles once per read. Before, a read derived every
-- cycle twice (once to store the derived fields, once more for the figures it shows beside
-- them), and the planner took the farm's parameters for a thousand rows, so each derivation of
-- 5,000 cycles was planned as five million and paid for a JIT compilation on top.

-- Changed: the planner is told it answers one row (it always does).
alter function public.reproduction_settings(uuid) rows 1;

-- One cycle's derived fields as reproduction_cycle_states answers them, to hold a derivation
-- while it is both stored and shown.
create type public.reproduction_cycle_state as (
  id uuid, waiting_period_days integer, cycle_status text, pregnancy_status text,
  conception_service_event_id uuid, conception_date date, open_days integer,
  postpartum_days integer, next_heat_due_date date, next_check_due_date date,
  next_reproduction_due_date date, next_reproduction_action text, is_due boolean,
  last_service_date date, last_service_mode text, last_heat_date date, last_check_date date,
  last_check_result text, total_services integer
);

-- Writes derived fields already in hand where they changed, then puts the farm's follow-up tasks
-- in step with them. The body is reproduction_refresh_cycles' (0802) with the derivation taken
-- as an argument.
create function public.reproduction_store_states(
  p_hacienda_id uuid, p_states public.reproduction_cycle_state[], p_today date
) returns void
language plpgsql security definer set search_path = ''
as $$
begin
  update public.reproduction_cycles c
  set waiting_period_days = s.waiting_period_days, cycle_status = s.cycle_status,
      pregnancy_status = s.pregnancy_status,
      conception_service_event_id = s.conception_service_event_id,
      conception_date = s.conception_date, open_days = s.open_days,
      postpartum_days = s.postpartum_days, next_heat_due_date = s.next_heat_due_date,
      next_check_due_date = s.next_check_due_date,
      next_reproduction_due_date = s.next_reproduction_due_date,
      next_reproduction_action = s.next_reproduction_action
  from unnest(p_states) s
  where c.id = s.id
    and (c.waiting_period_days, c.cycle_status, c.pregnancy_status, c.conception_service_event_id,
         c.conception_date, c.open_days, c.postpartum_days, c.next_heat_due_date,
         c.next_check_due_date, c.next_reproduction_due_date, c.next_reproduction_action)
      is distinct from
        (s.waiting_period_days, s.cycle_status, s.pregnancy_status, s.conception_service_event_id,
         s.conception_date, s.open_days, s.postpartum_days, s.next_heat_due_date,
         s.next_check_due_date, s.next_reproduction_due_date, s.next_reproduction_action);
  perform public.reproduction_sync_follow_ups(p_hacienda_id, p_today);
end
$$;

-- Changed: the writing is reproduction_store_states', fed with one derivation.
create or replace function public.reproduction_refresh_cycles(p_hacienda_id uuid, p_cycle_id uuid, p_today date)
returns void
language plpgsql security definer set search_path = ''
as $$
begin
  perform public.reproduction_store_states(p_hacienda_id, array(
    select row(s.*)::public.reproduction_cycle_state
    from public.reproduction_cycle_states(p_hacienda_id, p_cycle_id, p_today) s), p_today);
end
$$;

-- Changed: the cycles are derived once; that one derivation is stored and shown. The sort runs
-- in memory (a 5,000-cycle dashboard's rows spilled to disk under the default work_mem).
create or replace function public.reproduction_dashboard_rows(p_hacienda_id uuid, p_include_closed boolean, p_today date)
returns setof jsonb
language plpgsql security definer set search_path = '' set work_mem = '64MB'
as $$
declare
  v_states public.reproduction_cycle_state[] := array(
    select row(s.*)::public.reproduction_cycle_state
    from public.reproduction_cycle_states(p_hacienda_id, null, p_today) s);
begin
  perform public.reproduction_store_states(p_hacienda_id, v_states, p_today);
  return query
    select (to_jsonb(c) - 'user_id' - 'created_by_profile_id') || jsonb_build_object(
             'mother_code', a.code, 'mother_name', a.display_name, 'mother_status', a.status,
             'last_service_date', s.last_service_date, 'last_service_mode', s.last_service_mode,
             'last_heat_date', s.last_heat_date, 'last_check_date', s.last_check_date,
             'last_check_result', s.last_check_result, 'is_due', s.is_due,
             'total_services', s.total_services)
    from unnest(v_states) s
    join public.reproduction_cycles c on c.id = s.id
    join public.animals a on a.id = c.mother_animal_id
    where p_include_closed or c.closed_at is null
    order by c.closed_at is not null, s.is_due desc, c.next_reproduction_due_date nulls last,
             a.code, c.calving_date desc;
end
$$;

revoke all on function public.reproduction_store_states(uuid, public.reproduction_cycle_state[], date)
  from public, anon, authenticated;
