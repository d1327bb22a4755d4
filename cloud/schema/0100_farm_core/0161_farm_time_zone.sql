-- The zone of a farm of the caller (any farm for the server's own jobs, which have no caller);
-- null for a farm that is not there or not the caller's. A row without a farm belongs to no
-- farm's day and is reckoned in the installation's zone.
create or replace function public.farm_time_zone(p_hacienda_id uuid) returns text
-- plpgsql: a SQL function with a pinned search path is planned again on every call, and this
-- one runs for every row a stamp or a farm day touches.
language plpgsql stable security definer set search_path = ''
as $$
begin
  if p_hacienda_id is null then
    return public.installation_time_zone();
  end if;
  return (select h.time_zone from public.haciendas h
          where h.id = p_hacienda_id and (h.user_id = auth.uid() or auth.uid() is null));
end
$$;

revoke all on function public.farm_time_zone(uuid) from public, anon;
grant execute on function public.farm_time_zone(uuid) to authenticated, service_role;
