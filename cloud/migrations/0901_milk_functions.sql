-- The milk screen's figures: active lactations, per-animal production, daily totals and the herd
-- summary. Each runs as the caller, so the row rules keep it to the caller's own rows, and each
-- refuses a farm that is not the caller's. "Today" is the database's day (public.farm_today).

-- The database's day for the milk figures; the page may read it, only the owner can fix it.
create function public.milk_today() returns date
language sql stable security definer set search_path = ''
as $$
  select public.farm_today()
$$;

-- Refuses, as the same error for every case, a farm that is missing or not the caller's.
create function public.milk_check_farm(p_hacienda_id uuid) returns void
language plpgsql stable set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_hacienda_id is null
     or not exists (select 1 from public.owned_hacienda_ids() f where f = p_hacienda_id) then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;
end
$$;

-- The weighings that count for a lactation: the animal's records from its calving on that name
-- this lactation or none.
create function public.milk_lactation_weighings(p_lactation public.milk_lactation_periods)
returns setof public.milk_weighing_records
language sql stable set search_path = ''
as $$
  select w.* from public.milk_weighing_records w
  where w.user_id = p_lactation.user_id
    and w.hacienda_id = p_lactation.hacienda_id
    and w.animal_id = p_lactation.animal_id
    and w.date >= p_lactation.calving_date
    and (w.lactation_id = p_lactation.id or w.lactation_id is null)
$$;

-- The farm's active lactations with their animals, by animal code; dim = days since calving.
create function public.milk_load_active_lactations(p_hacienda_id uuid)
returns table (
  id uuid, animal_id uuid, animal_code text, animal_name text, animal_type text, species text,
  calving_date date, dry_off_date date, dim integer
)
language plpgsql stable set search_path = ''
as $$
declare
  v_today date := public.milk_today();
begin
  perform public.milk_check_farm(p_hacienda_id);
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

-- Per active lactation: the mean daily litres of the last 7 days (those with a weighing), the
-- peak and the newest litres, and the trend of that mean against the 7 days before it.
create function public.milk_animal_dashboard(p_hacienda_id uuid)
returns table (
  animal_id uuid, animal_code text, animal_name text, species text, lactation_id uuid,
  calving_date date, dim integer, avg_7d numeric, peak_liters numeric, last_liters numeric,
  trend text
)
language plpgsql stable set search_path = ''
as $$
declare
  v_today date := public.milk_today();
begin
  perform public.milk_check_farm(p_hacienda_id);
  return query
  select l.animal_id, a.code, coalesce(a.display_name, ''), l.species, l.id, l.calving_date,
         greatest(v_today - l.calving_date, 0),
         round(coalesce(s.avg_now, 0), 2), coalesce(s.peak, 0), coalesce(s.last, 0),
         case
           when s.avg_now is null or s.avg_before is null then 'unknown'
           when s.avg_now < 0.9 * s.avg_before then 'down'
           when s.avg_now > 1.1 * s.avg_before then 'up'
           else 'stable'
         end
  from public.milk_lactation_periods l
  join public.animals a on a.id = l.animal_id
  left join lateral (
    select avg(w.total_liters) filter (where w.date between v_today - 6 and v_today) as avg_now,
           avg(w.total_liters) filter (where w.date between v_today - 13 and v_today - 7)
             as avg_before,
           max(w.total_liters) as peak,
           (array_agg(w.total_liters order by w.date desc))[1] as last
    from public.milk_lactation_weighings(l) w
  ) s on true
  where l.user_id = auth.uid() and l.hacienda_id = p_hacienda_id and l.status = 'active'
    and a.deleted_at is null
  order by a.code, l.calving_date desc, l.id;
end
$$;

-- One row per date with weighings between the bounds (either may be left open), newest first.
create function public.milk_daily_totals(p_date_from date, p_date_to date, p_hacienda_id uuid)
returns table (date date, total_liters numeric, record_count integer)
language plpgsql stable set search_path = ''
as $$
begin
  perform public.milk_check_farm(p_hacienda_id);
  return query
  select w.date, sum(w.total_liters), count(*)::integer
  from public.milk_weighing_records w
  where w.user_id = auth.uid() and w.hacienda_id = p_hacienda_id
    and (p_date_from is null or w.date >= p_date_from)
    and (p_date_to is null or w.date <= p_date_to)
  group by w.date
  order by w.date desc;
end
$$;

-- Litres of today, of the 7 and of the 30 days ending today, and the active lactations' count
-- and mean days in milk. Always one row.
create function public.milk_herd_summary(p_hacienda_id uuid)
returns table (
  total_today numeric, total_week numeric, total_month numeric, cows_in_lactation integer,
  avg_del numeric
)
language plpgsql stable set search_path = ''
as $$
declare
  v_today date := public.milk_today();
begin
  perform public.milk_check_farm(p_hacienda_id);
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

revoke all on function public.milk_today(), public.milk_check_farm(uuid),
  public.milk_lactation_weighings(public.milk_lactation_periods),
  public.milk_load_active_lactations(uuid), public.milk_animal_dashboard(uuid),
  public.milk_daily_totals(date, date, uuid), public.milk_herd_summary(uuid)
  from public, anon;
grant execute on function public.milk_today(), public.milk_check_farm(uuid),
  public.milk_lactation_weighings(public.milk_lactation_periods),
  public.milk_load_active_lactations(uuid), public.milk_animal_dashboard(uuid),
  public.milk_daily_totals(date, date, uuid), public.milk_herd_summary(uuid)
  to authenticated, service_role;
