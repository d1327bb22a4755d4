-- The farm's milk totals read the caller once per call. Written as `w.user_id = auth.uid()`
-- inside a query, the caller was taken from the request's claims again for every weighing the
-- scan met (a year of 300 cows: 109,500 parses of the claims), and the index on
-- (user_id, hacienda_id, date) could not be used for a short range.

-- Changed: the caller is read once into a variable.
create or replace function public.milk_daily_totals(p_date_from date, p_date_to date, p_hacienda_id uuid)
returns table (date date, total_liters numeric, record_count integer)
language plpgsql stable set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
begin
  perform public.milk_check_farm(p_hacienda_id);
  return query
  select w.date, sum(w.total_liters), count(*)::integer
  from public.milk_weighing_records w
  where w.user_id = v_uid and w.hacienda_id = p_hacienda_id
    and (p_date_from is null or w.date >= p_date_from)
    and (p_date_to is null or w.date <= p_date_to)
  group by w.date
  order by w.date desc;
end
$$;

-- Changed: the caller is read once into a variable (the body is 0960's otherwise).
create or replace function public.milk_herd_summary(p_hacienda_id uuid)
returns table (
  total_today numeric, total_week numeric, total_month numeric, cows_in_lactation integer,
  avg_del numeric
)
language plpgsql stable set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_today date;
begin
  perform public.milk_check_farm(p_hacienda_id);
  v_today := public.farm_today(p_hacienda_id);
  return query
  select
    (select coalesce(sum(w.total_liters), 0) from public.milk_weighing_records w
     where w.user_id = v_uid and w.hacienda_id = p_hacienda_id and w.date = v_today),
    (select coalesce(sum(w.total_liters), 0) from public.milk_weighing_records w
     where w.user_id = v_uid and w.hacienda_id = p_hacienda_id
       and w.date between v_today - 6 and v_today),
    (select coalesce(sum(w.total_liters), 0) from public.milk_weighing_records w
     where w.user_id = v_uid and w.hacienda_id = p_hacienda_id
       and w.date between v_today - 29 and v_today),
    coalesce(act.cows, 0), round(coalesce(act.mean_dim, 0), 1)
  from (
    select count(distinct l.animal_id)::integer as cows,
           avg(greatest(v_today - l.calving_date, 0)) as mean_dim
    from public.milk_lactation_periods l
    join public.animals a on a.id = l.animal_id
    where l.user_id = v_uid and l.hacienda_id = p_hacienda_id and l.status = 'active'
      and a.deleted_at is null
  ) act;
end
$$;
