-- The database's day for the milk figures; the page may read it, only the owner can fix it.
create or replace function public.milk_today() returns date
language sql stable security definer set search_path = ''
as $$
  select public.farm_today()
$$;

revoke all on function public.milk_today() from public, anon;
grant execute on function public.milk_today() to authenticated, service_role;
