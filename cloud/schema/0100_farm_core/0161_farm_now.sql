create or replace function public.farm_now() returns timestamptz
language sql stable security definer set search_path = ''
as $$
  select coalesce((select c.fixed_now from public.farm_day_clock c where c.id), now())
$$;

revoke all on function public.farm_now() from public, anon;
grant execute on function public.farm_now() to authenticated, service_role;
