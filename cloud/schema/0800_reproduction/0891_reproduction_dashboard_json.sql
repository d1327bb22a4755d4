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
  -- One array made JSON at the end: jsonb_agg would take each row's JSON apart and build it again
  -- twice on the way in.
  return (
    select to_jsonb(array_agg(to_jsonb(r) - '{user_id,created_by_profile_id}'::text[]))
    from (
      select c.*, a.code as mother_code, a.display_name as mother_name, a.status as mother_status,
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
