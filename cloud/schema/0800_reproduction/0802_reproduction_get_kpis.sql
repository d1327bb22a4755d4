-- The figures are taken as of the farm's today.
create or replace function public.reproduction_get_kpis(
  p_hacienda_id uuid, p_from date default null, p_to date default null
) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_today date;
  v_result jsonb;
begin
  perform public.reproduction_require_farm(p_hacienda_id);
  v_today := public.farm_today(p_hacienda_id);
  if p_from is not null and p_to is not null and p_from > p_to then
    raise exception 'El periodo no es válido: la fecha inicial es posterior a la final.' using errcode = '22023';
  end if;

  with items as materialized (
    select r as item, (r ->> 'closed_at') is null and r ->> 'cycle_status' <> 'cerrada' as active,
           r ->> 'cycle_status' as status, (r ->> 'open_days')::integer as open_days,
           (r ->> 'total_services')::integer as services
    from public.reproduction_dashboard_rows(p_hacienda_id, true, v_today) r
    where (p_from is null or (r ->> 'calving_date')::date >= p_from)
      and (p_to is null or (r ->> 'calving_date')::date <= p_to)
  ),
  counts as (
    select count(*) as total,
           count(*) filter (where active) as active,
           count(*) filter (where active and status = 'prenada') as pregnant,
           count(*) filter (where active and status = 'abierta') as open,
           count(*) filter (where active and status in ('servida', 'chequeo_pendiente', 'prenada')) as serviced,
           avg(open_days) filter (where active and open_days > 0) as avg_open,
           avg(open_days) filter (where active and status = 'prenada' and open_days > 0) as avg_open_pregnant,
           count(*) filter (where active and services >= 3 and status in ('abierta', 'chequeo_pendiente')) as repeaters,
           count(*) filter (where active and status = 'abierta' and open_days > 120) as prolonged,
           count(*) filter (where active and status <> 'prenada' and open_days > 150) as long_open
    from items
  ),
  distribution as (
    select jsonb_object_agg(status, n) as map from (
      select s.status, coalesce(x.n, 0) as n
      from unnest(array['postparto', 'apta_servicio', 'en_celo', 'servida', 'chequeo_pendiente',
                        'prenada', 'abierta', 'cerrada']) as s(status)
      left join (select case when item ->> 'closed_at' is not null then 'cerrada' else status end as status,
                        count(*) as n
                 from items group by 1) x using (status)
      union all
      select x.status, x.n from (
        select case when item ->> 'closed_at' is not null then 'cerrada' else status end as status, count(*) as n
        from items group by 1) x
      where x.status not in ('postparto', 'apta_servicio', 'en_celo', 'servida', 'chequeo_pendiente',
                             'prenada', 'abierta', 'cerrada')
    ) d
  ),
  cycles as (
    select c.* from public.reproduction_cycles c
    where c.hacienda_id = p_hacienda_id and c.deleted_at is null
      and (p_from is null or c.calving_date >= p_from) and (p_to is null or c.calving_date <= p_to)
  ),
  intervals as (
    select d - lag(d) over (partition by mother order by d) as days
    from (select distinct c.mother_animal_id as mother, c.calving_date as d from cycles c) x
  ),
  conceived as (
    select c.id, (select count(*) from public.reproduction_events e
                  where e.cycle_id = c.id and e.event_type = 'service' and e.deleted_at is null
                    and e.event_date <= c.conception_date) as services
    from cycles c where c.conception_service_event_id is not null
  ),
  losses as (
    select count(*) filter (where e.event_type = 'pregnancy_loss') as lost,
           count(distinct e.cycle_id) filter (where e.event_type = 'pregnancy_check'
                                              and e.pregnancy_check_result = 'positive') as confirmed
    from public.reproduction_events e join cycles c on c.id = e.cycle_id
    where e.deleted_at is null
  ),
  first_calvings as (
    select (min(c.calving_date) - a.birth_date) / 30.4375 as months
    from cycles c join public.animals a on a.id = c.mother_animal_id
    where a.birth_date is not null
    group by c.mother_animal_id, a.birth_date
    having min(c.calving_date) > a.birth_date
  ),
  dams as (
    select count(distinct c.mother_animal_id) filter (where a.status = 'activo') as active_dams,
           count(distinct c.mother_animal_id) filter (
             where a.status = 'activo' and c.calving_date > v_today - 365 and c.calving_date <= v_today) as calved
    from cycles c join public.animals a on a.id = c.mother_animal_id
  ),
  months as (
    select to_char(m, 'YYYY-MM') as ym,
           (select count(*) from cycles c where date_trunc('month', c.calving_date) = m) as n
    from generate_series(date_trunc('month', v_today) - interval '11 months', date_trunc('month', v_today),
                         interval '1 month') as m
  ),
  sires as (
    select e.sire_animal_id, a.code, a.display_name, count(*) as services,
           count(*) filter (where exists (select 1 from cycles c where c.conception_service_event_id = e.id)) as pregnancies
    from public.reproduction_events e
    join cycles c on c.id = e.cycle_id
    join public.animals a on a.id = e.sire_animal_id
    where e.event_type = 'service' and e.deleted_at is null
    group by e.sire_animal_id, a.code, a.display_name
    order by count(*) desc, a.code
    limit 10
  )
  select jsonb_build_object(
    'total_cycles', k.total, 'active_cycles', k.active, 'pregnant_count', k.pregnant,
    'pregnancy_rate', case when k.active > 0 then k.pregnant * 100.0 / k.active else 0 end,
    'open_count', k.open,
    'open_rate', case when k.active > 0 then k.open * 100.0 / k.active else 0 end,
    'serviced_count', k.serviced, 'avg_open_days', coalesce(k.avg_open, 0),
    'avg_open_days_pregnant', coalesce(k.avg_open_pregnant, 0),
    'status_distribution', (select map from distribution),
    'repeaters_count', k.repeaters, 'prolonged_open_count', k.prolonged,
    'long_open_days_count', k.long_open, 'generated_at', to_char(now() at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'),
    'avg_calving_interval_days', (select avg(days) from intervals where days > 0),
    'calving_interval_sample', (select count(*) from intervals where days > 0),
    'avg_services_per_conception', (select avg(services) from conceived),
    'conceived_cycles_sample', (select count(*) from conceived),
    'loss_count', (select lost from losses),
    'confirmed_pregnancies_count', (select confirmed from losses),
    'loss_rate', (select case when confirmed > 0 then lost * 100.0 / confirmed else 0 end from losses),
    'first_calving_age_months', (select avg(months) from first_calvings),
    'first_calving_sample', (select count(*) from first_calvings),
    'calved_last_12m_count', (select calved from dams),
    'active_dams_count', (select active_dams from dams),
    'calved_last_12m_rate', (select case when active_dams > 0 then calved * 100.0 / active_dams else 0 end from dams),
    'monthly_calving_distribution', (select jsonb_agg(jsonb_build_object('ym', ym, 'count', n) order by ym) from months),
    'top_sires', coalesce((select jsonb_agg(jsonb_build_object(
        'sire_animal_id', sire_animal_id, 'sire_code', code, 'sire_name', display_name,
        'services', services, 'pregnancies', pregnancies,
        'pregnancy_rate', case when services > 0 then pregnancies * 100.0 / services else 0 end))
      from sires), '[]'::jsonb))
  into v_result
  from counts k;
  return v_result;
end
$$;

revoke all on function public.reproduction_get_kpis(uuid, date, date) from public, anon;
grant execute on function public.reproduction_get_kpis(uuid, date, date) to authenticated, service_role;
