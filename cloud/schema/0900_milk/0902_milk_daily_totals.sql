-- One row per date with weighings between the bounds (either may be left open), newest first.
-- The caller is read once into a variable: written as `w.user_id = auth.uid()` inside the query,
-- the request's claims were parsed again for every weighing the scan met, and the index on
-- (user_id, hacienda_id, date) could not serve a short range.
-- The days are read from the totals the weighings' triggers keep (0971): a row per day and scale
-- of litres instead of every weighing of the range, with the same sums digit for digit.
create or replace function public.milk_daily_totals(p_date_from date, p_date_to date, p_hacienda_id uuid)
returns table (date date, total_liters numeric, record_count integer)
language plpgsql stable set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
begin
  perform public.milk_check_farm(p_hacienda_id);
  return query
  select t.date, sum(t.total_liters), sum(t.record_count)::integer
  from public.milk_farm_day_totals t
  where t.owner_id = v_uid and t.farm_id = p_hacienda_id
    and (p_date_from is null or t.date >= p_date_from)
    and (p_date_to is null or t.date <= p_date_to)
  group by t.date
  order by t.date desc;
end
$$;

revoke all on function public.milk_daily_totals(date, date, uuid) from public, anon;
grant execute on function public.milk_daily_totals(date, date, uuid) to authenticated, service_role;
