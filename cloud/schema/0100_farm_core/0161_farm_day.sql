-- The calendar date of an instant on a farm; refused for a farm that is not the caller's.
create or replace function public.farm_day(p_hacienda_id uuid, p_at timestamptz) returns date
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_zone text := public.farm_time_zone(p_hacienda_id);
begin
  if v_zone is null then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;
  return (p_at at time zone v_zone)::date;
end
$$;

revoke all on function public.farm_day(uuid, timestamptz) from public, anon;
grant execute on function public.farm_day(uuid, timestamptz) to authenticated, service_role;
