-- Writes the derived fields of the farm's cycles (or of one cycle) where they changed, then puts
-- the farm's follow-up tasks in step with them: one derivation, stored by reproduction_store_states.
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

revoke all on function public.reproduction_refresh_cycles(uuid, uuid, date) from public, anon, authenticated;
