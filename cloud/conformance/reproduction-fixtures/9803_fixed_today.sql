-- Test-only: fixes the farms' today (null frees it) at noon of that day in the installation's
-- zone, the zone the test farms are made in, as the gateway's clock would be on that day.
create function public.conf_set_today(p_today date) returns void
language sql security definer set search_path = ''
as $$
  insert into public.farm_day_clock (id, fixed_now)
  values (true, (p_today + time '12:00') at time zone public.installation_time_zone())
  on conflict (id) do update set fixed_now = excluded.fixed_now;
$$;
grant execute on function public.conf_set_today(date) to authenticated;
