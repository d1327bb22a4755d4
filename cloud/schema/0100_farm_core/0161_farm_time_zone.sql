-- The zone of a farm of the caller (any farm for the server's own jobs, which have no caller);
-- null for a farm that is not there or not the caller's. A row without a farm belongs to no
-- farm's day and is reckoned in the installation's zone.
create or replace function public.farm_time_zone(p_hacienda_id uuid) returns text
language sql stable security definer set search_path = ''
as $$
  select case
    when p_hacienda_id is null then public.installation_time_zone()
    else (select h.time_zone from public.haciendas h
          where h.id = p_hacienda_id and (h.user_id = auth.uid() or auth.uid() is null))
  end
$$;

revoke all on function public.farm_time_zone(uuid) from public, anon;
grant execute on function public.farm_time_zone(uuid) to authenticated, service_role;
