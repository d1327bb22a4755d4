-- The dashboard rows of a farm as of p_today, one JSON object each, in the dashboard's order,
-- with the stored fields refreshed first: the elements of reproduction_dashboard_json, which
-- derives, stores and builds them once.
create or replace function public.reproduction_dashboard_rows(p_hacienda_id uuid, p_include_closed boolean, p_today date)
returns setof jsonb
language sql security definer set search_path = ''
as $$
  select r
  from jsonb_array_elements(
    coalesce(public.reproduction_dashboard_json(p_hacienda_id, p_include_closed, p_today), '[]'::jsonb)) r;
$$;

revoke all on function public.reproduction_dashboard_rows(uuid, boolean, date) from public, anon, authenticated;
