-- Per active lactation: the mean daily litres of the last 7 days (those with a weighing), the
-- peak and the newest litres, and the trend of that mean against the 7 days before it.
-- Each lactation reads only what it shows: its last 14 days, its top weighing by litres (the
-- newest of equal ones) and its newest weighing, instead of aggregating every weighing of the
-- year on each call. The top and the newest are taken apart from the weighings that name the
-- lactation and from the animal's that name none, then the better of the two (and the 14 days
-- are both ranges summed). Those that name the lactation come from the figures the weighings'
-- triggers keep (0972), taken over all its weighings: they stand for those from the calving on
-- when they lie there themselves; a top that lies before is looked up again, and a newest that
-- does leaves none after. The others are one ordered index lookup each.
-- The 7-day windows end on the farm's today.
create or replace function public.milk_animal_dashboard(p_hacienda_id uuid, p_user_id uuid default null)
returns table (
  animal_id uuid, animal_code text, animal_name text, species text, lactation_id uuid,
  calving_date date, dim integer, avg_7d numeric, peak_liters numeric, last_liters numeric,
  trend text
)
language plpgsql stable set search_path = ''
-- One plan serves every farm (lookups by owner, farm and lactation): planned once per
-- connection, not again on each of a connection's first calls.
set plan_cache_mode = force_generic_plan
as $$
declare
  -- The caller, read once: in the query, auth.uid() parses the request's claims for every row.
  v_uid uuid := auth.uid();
  v_today date;
begin
  perform public.milk_check_farm(p_hacienda_id);
  v_today := public.farm_today(p_hacienda_id);
  if p_user_id is not null and p_user_id is distinct from v_uid then
    raise exception 'No puedes consultar la producción de otro usuario' using errcode = '42501';
  end if;
  return query
  with active as (
    select l.id, l.user_id, l.hacienda_id, l.animal_id, l.species, l.calving_date,
           a.code, a.display_name
    from public.milk_lactation_periods l
    join public.animals a on a.id = l.animal_id
    where l.user_id = v_uid and l.hacienda_id = p_hacienda_id and l.status = 'active'
      and a.deleted_at is null
  )
  select act.animal_id, act.code, coalesce(act.display_name, ''), act.species, act.id,
         act.calving_date, greatest(v_today - act.calving_date, 0),
         round(coalesce(f.avg_now, 0), 2), coalesce(pk.peak, 0), coalesce(lst.last, 0),
         case
           when f.avg_now is null or f.avg_before is null then 'unknown'
           when f.avg_now < 0.9 * f.avg_before then 'down'
           when f.avg_now > 1.1 * f.avg_before then 'up'
           else 'stable'
         end
  from active act
  left join lateral (
    select avg(w.total_liters) filter (where w.date >= v_today - 6) as avg_now,
           avg(w.total_liters) filter (where w.date <= v_today - 7) as avg_before
    from (
      select w.total_liters, w.date
      from public.milk_weighing_records w
      where w.lactation_id = act.id and w.user_id = act.user_id
        and w.animal_id = act.animal_id and w.hacienda_id = act.hacienda_id
        and w.date between greatest(v_today - 13, act.calving_date) and v_today
      union all
      select w.total_liters, w.date
      from public.milk_weighing_records w
      where w.lactation_id is null and w.user_id = act.user_id
        and w.animal_id = act.animal_id and w.hacienda_id = act.hacienda_id
        and w.date between greatest(v_today - 13, act.calving_date) and v_today
    ) w
  ) f on true
  -- Looked up by its key for each lactation: as a plain join, the kept plan (which cannot know
  -- how many lactations a farm has) compared every lactation with every stored row.
  left join lateral (
    select g.peak_liters, g.peak_date, g.last_liters, g.last_date
    from public.milk_lactation_figures g
    where g.owner_id = act.user_id and g.farm_id = act.hacienda_id and g.lactation_id = act.id
      and g.animal_id = act.animal_id
    limit 1
  ) g on true
  left join lateral (
    select w.total_liters, w.date
    from public.milk_weighing_records w
    where g.peak_date < act.calving_date
      and w.lactation_id = act.id and w.user_id = act.user_id
      and w.animal_id = act.animal_id and w.hacienda_id = act.hacienda_id
      and w.date >= act.calving_date
    order by w.total_liters desc, w.date desc
    limit 1
  ) early on true
  left join lateral (
    select w.total_liters, w.date
    from public.milk_weighing_records w
    where w.lactation_id is null and w.user_id = act.user_id
      and w.animal_id = act.animal_id and w.hacienda_id = act.hacienda_id
      and w.date >= act.calving_date
    order by w.total_liters desc, w.date desc
    limit 1
  ) upk on true
  left join lateral (
    select w.total_liters, w.date
    from public.milk_weighing_records w
    where w.lactation_id is null and w.user_id = act.user_id
      and w.animal_id = act.animal_id and w.hacienda_id = act.hacienda_id
      and w.date >= act.calving_date
    order by w.date desc
    limit 1
  ) ulst on true
  cross join lateral (
    select case when g.peak_date >= act.calving_date then g.peak_liters else early.total_liters end
             as liters,
           case when g.peak_date >= act.calving_date then g.peak_date else early.date end as date
  ) lpk
  cross join lateral (
    select case
             when upk.date is null then lpk.liters
             when lpk.date is null then upk.total_liters
             when upk.total_liters > lpk.liters
               or (upk.total_liters = lpk.liters and upk.date > lpk.date) then upk.total_liters
             else lpk.liters
           end as peak
  ) pk
  cross join lateral (
    select case
             when ulst.date is null then
               case when g.last_date >= act.calving_date then g.last_liters end
             when g.last_date >= act.calving_date and g.last_date > ulst.date then g.last_liters
             else ulst.total_liters
           end as last
  ) lst
  order by act.code, act.calving_date desc, act.id;
end
$$;

revoke all on function public.milk_animal_dashboard(uuid, uuid) from public, anon;
grant execute on function public.milk_animal_dashboard(uuid, uuid) to authenticated, service_role;
