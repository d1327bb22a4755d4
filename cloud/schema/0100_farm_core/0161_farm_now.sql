-- The instant every farm's day is reckoned from. Test runs that fix it replace this function
-- through their own migrations; a release reads only the clock.
create or replace function public.farm_now() returns timestamptz
-- plpgsql: a SQL function with a pinned search path is planned again on every call, and this
-- one runs for every row a stamp or a farm day touches.
language plpgsql stable security definer set search_path = ''
as $$
begin
  return now();
end
$$;

revoke all on function public.farm_now() from public, anon;
grant execute on function public.farm_now() to authenticated, service_role;
