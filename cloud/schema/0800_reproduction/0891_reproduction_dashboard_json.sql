-- The dashboard of a farm as of p_today, as the one JSON array the page reads, with the stored
-- fields refreshed first. The cycles are derived once; that one derivation is stored and shown.
-- The sort runs in memory (a 5,000-cycle dashboard's rows spilled to disk under the default
-- work_mem), on the rows' columns; each row's JSON is built after the sort and the rows gathered in
-- the query that builds them: read through a set of rows, a large farm's 6 MB were written to a
-- result set and copied again.
create or replace function public.reproduction_dashboard_json(p_hacienda_id uuid, p_include_closed boolean, p_today date)
returns jsonb
language plpgsql security definer set search_path = '' set work_mem = '64MB'
as $$
declare
  v_states public.reproduction_cycle_state[] := array(
    select row(s.*)::public.reproduction_cycle_state
    from public.reproduction_cycle_states(p_hacienda_id, null, p_today) s);
begin
  perform public.reproduction_store_states(p_hacienda_id, v_states, p_today);
  -- jsonb_agg of the rows themselves: each row is made JSON once, on its way in. Made JSON first
  -- and its owner columns taken out, each row was built twice more, and an array made JSON at the
  -- end held every row's JSON a second time: fresh memory a large farm's read paid for each call.
  -- The columns are the cycle's own less its owner (user_id, created_by_profile_id), named one by
  -- one for that; a conformance case fails when the table gains a column this list lacks.
  return (
    select jsonb_agg(r)
    from (
      select c.id, c.hacienda_id, c.mother_animal_id, c.birth_id, c.species, c.calving_date,
             c.waiting_period_days, c.cycle_status, c.pregnancy_status,
             c.conception_service_event_id, c.conception_date, c.open_days, c.postpartum_days,
             c.next_heat_due_date, c.next_check_due_date, c.next_reproduction_due_date,
             c.next_reproduction_action, c.activity_id, c.activity_task_id, c.notes, c.closed_at,
             c.created_at, c.updated_at, c.deleted_at,
             a.code as mother_code, a.display_name as mother_name, a.status as mother_status,
             s.last_service_date, s.last_service_mode, s.last_heat_date, s.last_check_date,
             s.last_check_result, s.is_due, s.total_services
      from unnest(v_states) s
      join public.reproduction_cycles c on c.id = s.id
      join public.animals a on a.id = c.mother_animal_id
      where p_include_closed or c.closed_at is null
      order by c.closed_at is not null, s.is_due desc, c.next_reproduction_due_date nulls last,
               a.code, c.calving_date desc
    ) r);
end
$$;

revoke all on function public.reproduction_dashboard_json(uuid, boolean, date) from public, anon, authenticated;
