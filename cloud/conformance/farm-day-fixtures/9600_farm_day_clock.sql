-- Test-only: fixes the instant every farm's day is reckoned from (null frees it), and brings the
-- weanings to that day's status, as the hourly refresh would. Sessions and stamps keep real time.
create function public.conf_set_farm_now(p_at timestamptz) returns integer
language plpgsql security definer set search_path = ''
as $$
begin
  insert into public.farm_day_clock (id, fixed_now) values (true, p_at)
  on conflict (id) do update set fixed_now = excluded.fixed_now;
  return public.weaning_refresh_statuses();
end
$$;
grant execute on function public.conf_set_farm_now(timestamptz) to authenticated;
