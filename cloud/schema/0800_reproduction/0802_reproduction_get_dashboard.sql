-- Without a day from the page, the farm's today.
-- Always the farm's today. The read stores each cycle's derived state, so a day sent by a
-- device whose clock is wrong rewrote the farm's stored states (a day in 1990 made every cycle
-- "postparto"); p_today stays in the signature for the pages that send it, and is not used.
create or replace function public.reproduction_get_dashboard(
  p_include_closed boolean default false, p_hacienda_id uuid default null, p_today date default null
) returns jsonb
language plpgsql security definer set search_path = ''
as $$
begin
  perform public.reproduction_require_farm(p_hacienda_id);
  return coalesce(public.reproduction_dashboard_json(
    p_hacienda_id, coalesce(p_include_closed, false), public.farm_today(p_hacienda_id)), '[]'::jsonb);
end
$$;

revoke all on function public.reproduction_get_dashboard(boolean, uuid, date) from public, anon;
grant execute on function public.reproduction_get_dashboard(boolean, uuid, date) to authenticated, service_role;
