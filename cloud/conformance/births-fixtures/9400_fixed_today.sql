-- Test-only: fixes the farms' today (null frees it) at noon of that day in the installation's
-- zone, the zone the test farms are made in, and runs the hourly refresh of the weaning
-- statuses, as the gateway's clock would on that day.
create function public.conf_set_today(p_today date) returns integer
language plpgsql security definer set search_path = ''
as $$
begin
  insert into public.farm_day_clock (id, fixed_now)
  values (true, (p_today + time '12:00') at time zone public.installation_time_zone())
  on conflict (id) do update set fixed_now = excluded.fixed_now;
  return public.weaning_refresh_statuses();
end
$$;
grant execute on function public.conf_set_today(date) to authenticated;

-- Test-only: many births with their weaning events for one farm, written in one statement, for
-- the weaning board's benchmark.
create function public.conf_seed_births(p_hacienda_id uuid, p_count integer) returns integer
language sql security definer set search_path = ''
as $$
  with added as (
    insert into public.births (user_id, hacienda_id, date, sex, child_code, animal_type, condition)
    select auth.uid(), p_hacienda_id, public.farm_today(p_hacienda_id) - (i % 200),
           case when i % 2 = 0 then 'macho' else 'hembra' end,
           'Seed_' || i, case when i % 3 = 0 then 'bufalo' else 'vacuno' end, 'Sano'
    from generate_series(1, p_count) as i
    returning 1
  )
  select count(*)::integer from added
$$;
grant execute on function public.conf_seed_births(uuid, integer) to authenticated;
