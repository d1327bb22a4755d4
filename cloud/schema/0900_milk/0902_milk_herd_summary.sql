-- Litres of today, of the 7 and of the 30 days ending today, and the active lactations' count
-- and mean days in milk. Always one row.
-- Today's, the week's and the month's litres end on the farm's today.
-- The caller is read once into a variable, as in milk_daily_totals, and the three windows are
-- summed in one pass over the month's days, from the totals the weighings' triggers keep (0971).
create or replace function public.milk_herd_summary(p_hacienda_id uuid)
returns table (
  total_today numeric, total_week numeric, total_month numeric, cows_in_lactation integer,
  avg_del numeric
)
language plpgsql stable set search_path = ''
-- One plan serves every farm (ranges by owner, farm and day): planned once per
-- connection, not again on each of a connection's first calls.
set plan_cache_mode = force_generic_plan
as $$
declare
  v_uid uuid := auth.uid();
  v_today date;
begin
  perform public.milk_check_farm(p_hacienda_id);
  v_today := public.farm_today(p_hacienda_id);
  return query
  select coalesce(tot.today, 0), coalesce(tot.week, 0), coalesce(tot.month, 0),
    coalesce(act.cows, 0), round(coalesce(act.mean_dim, 0), 1)
  from (
    select count(distinct l.animal_id)::integer as cows,
           avg(greatest(v_today - l.calving_date, 0)) as mean_dim
    from public.milk_lactation_periods l
    join public.animals a on a.id = l.animal_id
    where l.user_id = v_uid and l.hacienda_id = p_hacienda_id and l.status = 'active'
      and a.deleted_at is null
  ) act, (
    select sum(t.total_liters) filter (where t.date = v_today) as today,
           sum(t.total_liters) filter (where t.date >= v_today - 6) as week,
           sum(t.total_liters) as month
    from public.milk_farm_day_totals t
    where t.owner_id = v_uid and t.farm_id = p_hacienda_id
      and t.date between v_today - 29 and v_today
  ) tot;
end
$$;

revoke all on function public.milk_herd_summary(uuid) from public, anon;
grant execute on function public.milk_herd_summary(uuid) to authenticated, service_role;
