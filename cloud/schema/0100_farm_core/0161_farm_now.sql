create or replace function public.farm_now() returns timestamptz
-- plpgsql: a SQL function with a pinned search path is planned again on every call, and this
-- one runs for every row a stamp or a farm day touches.
language plpgsql stable security definer set search_path = ''
as $$
begin
  return coalesce((select c.fixed_now from public.farm_day_clock c where c.id), now());
end
$$;

revoke all on function public.farm_now() from public, anon;
grant execute on function public.farm_now() to authenticated, service_role;
