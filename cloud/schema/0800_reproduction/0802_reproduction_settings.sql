-- The farm's parameters for its owner: the farm's row, else the account-wide row, else defaults.
create or replace function public.reproduction_settings(p_hacienda_id uuid)
returns table (vwp_vacuno integer, vwp_bufalo integer, estrus integer, first_check integer,
               recheck integer, visibility integer)
language plpgsql stable security definer set search_path = ''
-- One row, always: told to the planner, which otherwise plans a thousand.
rows 1
-- plpgsql keeps its statements' plans for the session; a SQL function with a pinned search path
-- plans its body on every call, and the cycle refresh calls this once per cycle write.
as $$
declare
  v_picked public.reproduction_config;
  v_found boolean;
begin
  select r.* into v_picked
  from public.reproduction_config r
  join public.haciendas h on h.user_id = r.user_id
  where h.id = p_hacienda_id and (r.hacienda_id = p_hacienda_id or r.hacienda_id is null)
  order by r.hacienda_id nulls last
  limit 1;
  v_found := found;
  vwp_vacuno := public.reproduction_setting(v_picked.vacuno_vwp_days, v_found, 50, 20, 180);
  vwp_bufalo := public.reproduction_setting(v_picked.bufala_vwp_days, v_found, 60, 20, 180);
  estrus := public.reproduction_setting(v_picked.estrus_cycle_days, v_found, 21, 10, 40);
  first_check := public.reproduction_setting(v_picked.first_pregnancy_check_days, v_found, 30, 15, 90);
  recheck := public.reproduction_setting(v_picked.pregnancy_recheck_days, v_found, 60, 30, 120);
  visibility := public.reproduction_setting(v_picked.visibility_window_days, v_found, 45, 7, 180);
  return next;
end
$$;

revoke all on function public.reproduction_settings(uuid) from public, anon, authenticated;
