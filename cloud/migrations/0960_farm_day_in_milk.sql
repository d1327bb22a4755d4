-- The farm's own day in the milk figures (see 0160_farm_time_zone.sql): days in milk and the
-- 7-, 14- and 30-day windows end on the farm's today, the day the page dates a weighing with.

-- Changed: days in milk count to the farm's today.
create or replace function public.milk_load_active_lactations(p_hacienda_id uuid)
returns table (
  id uuid, animal_id uuid, animal_code text, animal_name text, animal_type text, species text,
  calving_date date, dry_off_date date, dim integer
)
language plpgsql stable set search_path = ''
as $$
declare
  v_today date;
begin
  perform public.milk_check_farm(p_hacienda_id);
  v_today := public.farm_today(p_hacienda_id);
  return query
  select l.id, l.animal_id, a.code, a.display_name, a.animal_type, l.species, l.calving_date,
         l.dry_off_date, greatest(v_today - l.calving_date, 0)
  from public.milk_lactation_periods l
  join public.animals a on a.id = l.animal_id
  where l.user_id = auth.uid() and l.hacienda_id = p_hacienda_id and l.status = 'active'
    and a.deleted_at is null
  order by a.code, l.calving_date desc, l.id;
end
$$;

-- Changed: the 7-day windows end on the farm's today.
create or replace function public.milk_animal_dashboard(p_hacienda_id uuid, p_user_id uuid default null)
returns table (
  animal_id uuid, animal_code text, animal_name text, species text, lactation_id uuid,
  calving_date date, dim integer, avg_7d numeric, peak_liters numeric, last_liters numeric,
  trend text
)
language plpgsql stable set search_path = ''
as $$
declare
  v_today date;
begin
  perform public.milk_check_farm(p_hacienda_id);
  v_today := public.farm_today(p_hacienda_id);
  if p_user_id is not null and p_user_id is distinct from auth.uid() then
    raise exception 'No puedes consultar la producción de otro usuario' using errcode = '42501';
  end if;
  return query
  with active as (
    select l.id, l.user_id, l.hacienda_id, l.animal_id, l.species, l.calving_date,
           a.code, a.display_name
    from public.milk_lactation_periods l
    join public.animals a on a.id = l.animal_id
    where l.user_id = auth.uid() and l.hacienda_id = p_hacienda_id and l.status = 'active'
      and a.deleted_at is null
  ), figures as (
    select act.id,
           avg(w.total_liters) filter (where w.date between v_today - 6 and v_today) as avg_now,
           avg(w.total_liters) filter (where w.date between v_today - 13 and v_today - 7)
             as avg_before,
           max(w.total_liters) as peak,
           (array_agg(w.total_liters order by w.date desc))[1] as last
    from active act
    join public.milk_weighing_records w
      on w.user_id = act.user_id and w.hacienda_id = act.hacienda_id
     and w.animal_id = act.animal_id and w.date >= act.calving_date
     and (w.lactation_id = act.id or w.lactation_id is null)
    group by act.id
  )
  select act.animal_id, act.code, coalesce(act.display_name, ''), act.species, act.id,
         act.calving_date, greatest(v_today - act.calving_date, 0),
         round(coalesce(f.avg_now, 0), 2), coalesce(f.peak, 0), coalesce(f.last, 0),
         case
           when f.avg_now is null or f.avg_before is null then 'unknown'
           when f.avg_now < 0.9 * f.avg_before then 'down'
           when f.avg_now > 1.1 * f.avg_before then 'up'
           else 'stable'
         end
  from active act
  left join figures f on f.id = act.id
  order by act.code, act.calving_date desc, act.id;
end
$$;

-- Changed: today's, the week's and the month's litres end on the farm's today.
create or replace function public.milk_herd_summary(p_hacienda_id uuid)
returns table (
  total_today numeric, total_week numeric, total_month numeric, cows_in_lactation integer,
  avg_del numeric
)
language plpgsql stable set search_path = ''
as $$
declare
  v_today date;
begin
  perform public.milk_check_farm(p_hacienda_id);
  v_today := public.farm_today(p_hacienda_id);
  return query
  select
    (select coalesce(sum(w.total_liters), 0) from public.milk_weighing_records w
     where w.user_id = auth.uid() and w.hacienda_id = p_hacienda_id and w.date = v_today),
    (select coalesce(sum(w.total_liters), 0) from public.milk_weighing_records w
     where w.user_id = auth.uid() and w.hacienda_id = p_hacienda_id
       and w.date between v_today - 6 and v_today),
    (select coalesce(sum(w.total_liters), 0) from public.milk_weighing_records w
     where w.user_id = auth.uid() and w.hacienda_id = p_hacienda_id
       and w.date between v_today - 29 and v_today),
    coalesce(act.cows, 0), round(coalesce(act.mean_dim, 0), 1)
  from (
    select count(distinct l.animal_id)::integer as cows,
           avg(greatest(v_today - l.calving_date, 0)) as mean_dim
    from public.milk_lactation_periods l
    join public.animals a on a.id = l.animal_id
    where l.user_id = auth.uid() and l.hacienda_id = p_hacienda_id and l.status = 'active'
      and a.deleted_at is null
  ) act;
end
$$;
