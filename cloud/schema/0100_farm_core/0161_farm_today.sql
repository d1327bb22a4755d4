-- Today on a farm: the one "today" of every farm fact in the database.
-- The day of rows without a farm, from the one farm clock; the instant is public.farm_now(),
-- which test runs may fix.
create or replace function public.farm_today(p_hacienda_id uuid) returns date
-- plpgsql: a SQL function with a pinned search path is planned again on every call, and this
-- one runs for every row a stamp or a farm day touches.
language plpgsql stable set search_path = ''
as $$
begin
  return public.farm_day(p_hacienda_id, public.farm_now());
end
$$;

create or replace function public.farm_today() returns date
language sql stable security definer set search_path = ''
as $$
  select public.farm_today(null::uuid)
$$;

revoke all on function public.farm_today(uuid) from public, anon;
grant execute on function public.farm_today(uuid) to authenticated, service_role;
revoke all on function public.farm_today() from public, anon, authenticated;
