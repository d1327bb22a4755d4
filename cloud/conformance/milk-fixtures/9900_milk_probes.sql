-- Test-only: fixes the farms' today (null frees it) at noon of that day in the installation's
-- zone, the zone the test farms are made in.
create function public.conf_milk_set_today(p_today date) returns void
language sql security definer set search_path = ''
as $$
  insert into public.farm_day_clock (id, fixed_now)
  values (true, (p_today + time '12:00') at time zone public.installation_time_zone())
  on conflict (id) do update set fixed_now = excluded.fixed_now
$$;
grant execute on function public.conf_milk_set_today(date) to authenticated;

-- Test-only: stamps a weighing with a profile as an unlocked device would have, past the trigger
-- that keeps the first stamp.
create function public.conf_milk_stamp(p_record uuid, p_profile uuid) returns void
language plpgsql security definer set search_path = ''
as $$
begin
  perform set_config('session_replication_role', 'replica', true);
  update public.milk_weighing_records set created_by_profile_id = p_profile
  where id = p_record and user_id = auth.uid();
  perform set_config('session_replication_role', 'origin', true);
end
$$;
grant execute on function public.conf_milk_stamp(uuid, uuid) to authenticated;

-- Test-only: a herd of cows in lactation with a weighing per day, for the benchmark.
create function public.conf_milk_seed(p_hacienda_id uuid, p_animals integer, p_days integer)
returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_today date := public.farm_today(p_hacienda_id);
  v_count integer;
begin
  insert into public.animals (user_id, hacienda_id, code, sex, animal_type)
  select auth.uid(), p_hacienda_id, 'M-' || lpad(i::text, 4, '0'), 'hembra',
         case when i % 4 = 0 then 'bufalo' else 'vacuno' end
  from generate_series(1, p_animals) i;
  insert into public.milk_lactation_periods (user_id, hacienda_id, animal_id, calving_date, species)
  select auth.uid(), p_hacienda_id, a.id, v_today - p_days, a.animal_type
  from public.animals a where a.hacienda_id = p_hacienda_id and a.code like 'M-%';
  insert into public.milk_weighing_records
    (user_id, hacienda_id, animal_id, lactation_id, date, am_liters, pm_liters)
  select auth.uid(), p_hacienda_id, l.animal_id, l.id, v_today - d,
         round((6 + (d % 7))::numeric, 1), round((3 + (d % 5) / 2.0)::numeric, 1)
  from public.milk_lactation_periods l, generate_series(0, p_days - 1) d
  where l.hacienda_id = p_hacienda_id;
  get diagnostics v_count = row_count;
  -- A farm's tables grow over months and the server's own analysis keeps their statistics;
  -- a year written in one statement needs them at once, or the planner guesses blind.
  analyze public.animals, public.milk_lactation_periods, public.milk_weighing_records;
  return v_count;
end
$$;
grant execute on function public.conf_milk_seed(uuid, integer, integer) to authenticated;

-- Test-only: every farm day whose stored totals differ from the weighings summed afresh, both
-- summed as the daily figures sum them and compared as text, so a lost or an extra decimal shows
-- as well as a wrong sum or count; empty when they agree.
create function public.conf_milk_day_totals_drift() returns setof text
language sql security definer set search_path = ''
as $$
  select concat_ws(' ', coalesce(s.date, f.date), 'stored', s.total_liters::text, s.record_count,
                   'fresh', f.total_liters::text, f.record_count)
  from (
    select t.owner_id, t.farm_id, t.date, sum(t.total_liters) as total_liters,
           sum(t.record_count)::integer as record_count
    from public.milk_farm_day_totals t
    group by 1, 2, 3
  ) s
  full join (
    select w.user_id, w.hacienda_id, w.date, sum(w.total_liters) as total_liters,
           count(*)::integer as record_count
    from public.milk_weighing_records w
    group by 1, 2, 3
  ) f on f.user_id = s.owner_id and f.hacienda_id = s.farm_id and f.date = s.date
  where s.total_liters::text is distinct from f.total_liters::text
     or s.record_count is distinct from f.record_count
  order by 1
$$;
grant execute on function public.conf_milk_day_totals_drift() to authenticated;

-- Test-only: changes a weighing's morning litres in replication mode, where ordinary triggers
-- stay quiet, as a copy or a repair between servers would.
create function public.conf_milk_replica_liters(p_record uuid, p_am numeric) returns void
language plpgsql security definer set search_path = ''
as $$
begin
  perform set_config('session_replication_role', 'replica', true);
  update public.milk_weighing_records set am_liters = p_am
  where id = p_record and user_id = auth.uid();
  perform set_config('session_replication_role', 'origin', true);
end
$$;
grant execute on function public.conf_milk_replica_liters(uuid, numeric) to authenticated;

-- Test-only: removes one of the caller's farms with all its rows, as the trash's purge does.
create function public.conf_milk_purge_farm(p_hacienda_id uuid) returns void
language plpgsql security definer set search_path = ''
as $$
begin
  perform public.hacienda_of_caller(p_hacienda_id);
  perform public.delete_hacienda_rows(p_hacienda_id);
end
$$;
grant execute on function public.conf_milk_purge_farm(uuid) to authenticated;

-- Test-only: every lactation's stored top and newest weighing that differs from the weighings
-- ranked afresh (litres as text, so 12 and 12.0 differ); empty when they agree.
create function public.conf_milk_lactation_figures_drift() returns setof text
language sql security definer set search_path = ''
as $$
  with fresh as (
    select p.user_id, p.hacienda_id, p.lactation_id, p.animal_id, p.total_liters::text as peak,
           p.date as peak_date, n.total_liters::text as last, n.date as last_date
    from (
      select distinct on (w.user_id, w.hacienda_id, w.lactation_id, w.animal_id) w.*
      from public.milk_weighing_records w where w.lactation_id is not null
      order by w.user_id, w.hacienda_id, w.lactation_id, w.animal_id, w.total_liters desc, w.date desc
    ) p
    join (
      select distinct on (w.user_id, w.hacienda_id, w.lactation_id, w.animal_id) w.*
      from public.milk_weighing_records w where w.lactation_id is not null
      order by w.user_id, w.hacienda_id, w.lactation_id, w.animal_id, w.date desc
    ) n using (user_id, hacienda_id, lactation_id, animal_id)
  ),
  stored as (
    select f.owner_id, f.farm_id, f.lactation_id, f.animal_id, f.peak_liters::text, f.peak_date,
           f.last_liters::text, f.last_date
    from public.milk_lactation_figures f
  )
  select 'stored ' || s::text from ((table stored) except (table fresh)) s
  union all
  select 'fresh ' || f::text from ((table fresh) except (table stored)) f
  order by 1
$$;
grant execute on function public.conf_milk_lactation_figures_drift() to authenticated;
