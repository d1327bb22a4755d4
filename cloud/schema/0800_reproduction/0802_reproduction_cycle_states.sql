-- The derived fields of the farm's cycles (or of one cycle) as of p_today.
-- A closed cycle ends on the farm's day of its closing.
create or replace function public.reproduction_cycle_states(p_hacienda_id uuid, p_cycle_id uuid, p_today date)
returns table (
  id uuid, waiting_period_days integer, cycle_status text, pregnancy_status text,
  conception_service_event_id uuid, conception_date date, open_days integer,
  postpartum_days integer, next_heat_due_date date, next_check_due_date date,
  next_reproduction_due_date date, next_reproduction_action text, is_due boolean,
  last_service_date date, last_service_mode text, last_heat_date date, last_check_date date,
  last_check_result text, total_services integer
)
-- plpgsql: its query is parsed once for the session, where a SQL function with a pinned search
-- path parses it again on every call (once per cycle write). It is still planned for each call's
-- values: one plan kept for both the farm's cycles and one cycle would read the farm's every
-- cycle to refresh one. Names resolve to columns first, as they did in SQL, where the result's
-- names were no variables.
language plpgsql stable security definer set search_path = ''
set plan_cache_mode = force_custom_plan
as $$
#variable_conflict use_column
begin
  return query
  -- Materialized: otherwise the farm's zone is looked up again for every cycle, twice.
  with cfg as materialized (select s.*, public.farm_time_zone(p_hacienda_id) as zone
               from public.reproduction_settings(p_hacienda_id) s),
  base as (
    select c.id, c.species, c.calving_date, c.closed_at,
           case when c.closed_at is not null then c.waiting_period_days
                when c.species = 'bufalo' then cfg.vwp_bufalo else cfg.vwp_vacuno end as vwp,
           cfg.estrus, cfg.first_check, cfg.recheck,
           coalesce((c.closed_at at time zone cfg.zone)::date, p_today) as end_day
    from public.reproduction_cycles c cross join cfg
    where c.hacienda_id = p_hacienda_id and c.deleted_at is null
      and (p_cycle_id is null or c.id = p_cycle_id)
  ),
  seen as (
    select b.*, d.event_type as d_type, d.event_date as d_date, d.pregnancy_check_result as d_result,
           d.linked_service_event_id as d_link, agg.*, ls.id as ls_id, ls.service_mode as ls_mode,
           lk.event_date as lk_date, lk.pregnancy_check_result as lk_result
    from base b
    left join lateral (
      select e.event_type, e.event_date, e.pregnancy_check_result, e.linked_service_event_id
      from public.reproduction_events e
      where e.cycle_id = b.id and e.deleted_at is null
        and (e.event_type in ('heat', 'service', 'pregnancy_loss')
             or (e.event_type = 'pregnancy_check' and e.pregnancy_check_result in ('positive', 'negative')))
      order by e.event_date desc, e.created_at desc
      limit 1
    ) d on true
    left join lateral (
      select max(e.event_date) filter (where e.event_type = 'service') as s_date,
             max(e.event_date) filter (where e.event_type = 'heat') as h_date,
             count(*) filter (where e.event_type = 'service')::integer as services
      from public.reproduction_events e
      where e.cycle_id = b.id and e.deleted_at is null
    ) agg on true
    left join lateral (
      select e.id, e.service_mode from public.reproduction_events e
      where e.cycle_id = b.id and e.deleted_at is null and e.event_type = 'service'
      order by e.event_date desc, e.created_at desc limit 1
    ) ls on true
    left join lateral (
      select e.event_date, e.pregnancy_check_result from public.reproduction_events e
      where e.cycle_id = b.id and e.deleted_at is null and e.event_type = 'pregnancy_check'
      order by e.event_date desc, e.created_at desc limit 1
    ) lk on true
  ),
  conceived as (
    select r.*, conc.id as conc_id, conc.event_date as conc_date
    from seen r
    left join lateral (
      select e.id, e.event_date from public.reproduction_events e
      where r.d_type = 'pregnancy_check' and r.d_result = 'positive'
        and e.cycle_id = r.id and e.deleted_at is null and e.event_type = 'service'
        and (e.id = r.d_link or (r.d_link is null and e.event_date <= r.d_date))
      order by e.event_date desc, e.created_at desc limit 1
    ) conc on true
  ),
  planned as (
    select c.*,
      case
        when c.closed_at is not null then null
        when c.d_type is null or c.d_type in ('heat', 'pregnancy_loss') then 'vigilar_celo'
        when c.d_type = 'service' then 'chequeo_prenez'
        when c.d_result = 'negative' then 'vigilar_celo'
        when c.conc_date is not null and c.d_date >= c.conc_date + c.recheck then 'preparar_parto'
        else 'confirmacion_prenez'
      end as action,
      case
        when c.closed_at is not null then null
        when c.d_type is null then c.calving_date + c.vwp
        when c.d_type = 'service' then c.d_date + c.first_check
        when c.d_type = 'pregnancy_check' and c.d_result = 'positive' then
          case when c.conc_date is null then c.d_date + c.recheck
               when c.d_date >= c.conc_date + c.recheck
                 then c.conc_date + public.reproduction_gestation_days(c.species)
               else c.conc_date + c.recheck end
        else c.d_date + c.estrus
      end as due
    from conceived c
  )
  select p.id, p.vwp,
    case
      when p.closed_at is not null then 'cerrada'
      when p.d_type is null then case when p_today < p.calving_date + p.vwp then 'postparto' else 'apta_servicio' end
      when p.d_type = 'heat' then 'en_celo'
      when p.d_type = 'service' then
        case when p_today < p.d_date + p.first_check then 'servida' else 'chequeo_pendiente' end
      when p.d_type = 'pregnancy_check' and p.d_result = 'positive' then 'prenada'
      else 'abierta'
    end,
    case
      when p.d_type = 'service' then 'unknown'
      when p.d_type = 'pregnancy_check' and p.d_result = 'positive' then 'confirmed'
      when p.d_type = 'pregnancy_loss' then 'loss'
      else 'open'
    end,
    p.conc_id, p.conc_date,
    greatest(0, coalesce(p.conc_date, p.end_day) - p.calving_date),
    greatest(0, p.end_day - p.calving_date),
    case when p.action = 'vigilar_celo' then p.due
         when p.closed_at is null and p.d_type = 'service' then p.d_date + p.estrus end,
    case when p.action in ('chequeo_prenez', 'confirmacion_prenez') then p.due end,
    p.due, p.action,
    p.closed_at is null and p.due is not null and p.due <= p_today,
    p.s_date, p.ls_mode, p.h_date, p.lk_date, p.lk_result, coalesce(p.services, 0)
  from planned p;
end
$$;

revoke all on function public.reproduction_cycle_states(uuid, uuid, date) from public, anon, authenticated;
