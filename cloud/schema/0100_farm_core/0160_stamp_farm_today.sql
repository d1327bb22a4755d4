-- Fills a date column left empty on insert with the farm's today (text columns get it as
-- yyyy-mm-dd). A row of a farm the caller cannot reach is left as it came, for the row rule
-- to refuse.
create or replace function public.stamp_farm_today() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_zone text := public.farm_time_zone(new.hacienda_id);
begin
  if v_zone is null then
    return new;
  end if;
  return jsonb_populate_record(new, jsonb_build_object(
    tg_argv[0], to_char((public.farm_now() at time zone v_zone)::date, 'YYYY-MM-DD')));
end
$$;

revoke all on function public.stamp_farm_today() from public, anon, authenticated;
