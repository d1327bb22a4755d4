-- Writes derived fields already in hand where they changed, then puts the farm's follow-up tasks
-- in step with them. The body is reproduction_refresh_cycles' (0802) with the derivation taken
-- as an argument.
create or replace function public.reproduction_store_states(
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

revoke all on function public.reproduction_store_states(uuid, public.reproduction_cycle_state[], date)
  from public, anon, authenticated;
