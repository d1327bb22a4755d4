-- The rows of a farm that break the rules on dates and values of its animals' records (see
-- cloud/migrations/farm_rules.md), one row per break with its rule and a Spanish detail that
-- names the animal: rows stored before the rules existed, which the triggers keep as they are.
--   R1: an event dated before the animal's birth (or its entry where the birth date is not
--       known) or after its exit or death; an exit before the birth; a fattening event outside
--       the stay in fattening; a dry-off before its lactation's start.
--   R2: an event, a birth, an exit or a sale dated after the farm's today.
--   R3: a milk weighing of no milk, a fattening weighing of 0 kg or less.
--   R15: a number column holding 'NaN' or an infinity.
-- Runs as the caller, whose row rules decide what it reads; a farm that is not the caller's is
-- refused as farm_today refuses it.
create or replace function public.farm_rule_breaks_dates(p_hacienda_id uuid)
returns table (rule text, table_name text, row_id text, detail text)
language plpgsql stable security invoker set search_path = ''
as $$
declare
  v_today date := public.farm_today(p_hacienda_id);
  v_animals uuid[];
  v_table record;
begin
  v_animals := array(select a.id from public.animals a
                     where a.hacienda_id = p_hacienda_id and a.deleted_at is null);
  return query
  with events as (
    select * from public.feed_event_days(v_animals)
    union all select * from public.death_event_days(v_animals)
    union all select * from public.weaning_event_days(v_animals)
    union all select * from public.health_event_days(v_animals)
    union all select * from public.reproduction_event_days(v_animals)
    union all select * from public.milk_event_days(v_animals)
    union all select * from public.ceba_event_days(v_animals)
  ), life as (
    select a.id, a.code, a.birth_date as born,
           (select min(public.iso_day(e.occurred_at)) from public.animal_events e
            where e.animal_id = a.id and e.event_type = 'inventory_in') as entered,
           case when a.status <> 'activo' then a.exit_date end as ended,
           case a.status when 'muerto' then 'la muerte' when 'vendido' then 'la venta'
                         else 'la salida' end as end_phrase
    from public.animals a
    where a.id = any (v_animals)
  ), judged as (
    select e.*, l.code, l.born, l.ended, l.end_phrase,
           case when e.kind in ('entrada', 'previo') then l.born
                else coalesce(l.born, l.entered) end as start
    from events e join life l on l.id = e.animal_id
  ), breaks as (
    select 'R2' as rule, j.table_name, j.row_id, j.code,
           format('La fecha de %s (%s) es posterior a hoy (%s).', j.phrase,
                  to_char(j.day, 'DD/MM/YYYY'), to_char(v_today, 'DD/MM/YYYY')) as detail
    from judged j where j.day > v_today and j.table_name not like 'ceba\_%'
    union all
    select 'R1', j.table_name, j.row_id, j.code,
           format('La fecha de %s (%s) es anterior a %s del animal (%s).', j.phrase,
                  to_char(j.day, 'DD/MM/YYYY'),
                  case when j.born is not null then 'el nacimiento' else 'la entrada' end,
                  to_char(j.start, 'DD/MM/YYYY'))
    from judged j where j.kind is distinct from 'nacimiento' and j.day < j.start
    union all
    select 'R1', j.table_name, j.row_id, j.code,
           format('La fecha de %s (%s) es posterior a %s del animal (%s).', j.phrase,
                  to_char(j.day, 'DD/MM/YYYY'), j.end_phrase, to_char(j.ended, 'DD/MM/YYYY'))
    from judged j where j.kind is distinct from 'nacimiento' and j.day > j.ended
    union all
    select 'R2', 'animals', l.id::text, l.code,
           format('La fecha de nacimiento (%s) es posterior a hoy (%s).',
                  to_char(l.born, 'DD/MM/YYYY'), to_char(v_today, 'DD/MM/YYYY'))
    from life l where l.born > v_today
    union all
    select 'R2', 'animals', l.id::text, l.code,
           format('La fecha de %s (%s) es posterior a hoy (%s).', l.end_phrase,
                  to_char(l.ended, 'DD/MM/YYYY'), to_char(v_today, 'DD/MM/YYYY'))
    from life l where l.ended > v_today
    union all
    select 'R1', 'animals', l.id::text, l.code,
           format('La fecha de %s (%s) es anterior a %s del animal (%s).', l.end_phrase,
                  to_char(l.ended, 'DD/MM/YYYY'),
                  case when l.born is not null then 'el nacimiento' else 'la entrada' end,
                  to_char(coalesce(l.born, l.entered), 'DD/MM/YYYY'))
    from life l where l.ended < coalesce(l.born, l.entered)
    union all
    select 'R1', 'milk_lactation_periods', m.id::text, a.code,
           format('La fecha de secado (%s) es anterior al inicio de la lactancia (%s).',
                  to_char(m.dry_off_date, 'DD/MM/YYYY'), to_char(m.calving_date, 'DD/MM/YYYY'))
    from public.milk_lactation_periods m join public.animals a on a.id = m.animal_id
    where m.hacienda_id = p_hacienda_id and m.dry_off_date < m.calving_date
    union all
    select 'R3', 'milk_weighing_records', w.id::text, a.code,
           format('El pesaje de leche del %s no tiene litros (%s L).',
                  to_char(w.date, 'DD/MM/YYYY'), w.total_liters)
    from public.milk_weighing_records w join public.animals a on a.id = w.animal_id
    where w.hacienda_id = p_hacienda_id and w.total_liters <= 0
  ), stays as (
    select c.*, coalesce(nullif(btrim(c.tag_number), ''), c.practical_code, c.chip_code, 'sin arete') as code,
           case when c.status <> 'activo' then c.exit_date end as ended,
           case c.status when 'vendido' then 'la venta' else 'la muerte' end as end_phrase,
           (select b.date from public.births b where b.id = c.birth_id) as born
    from public.ceba_animals c
    where c.hacienda_id = p_hacienda_id and c.deleted_at is null
  ), stay_events as (
    select s.code, s.entry_date, s.ended, s.end_phrase, e.*
    from stays s cross join lateral public.ceba_stay_event_days(s.id) e
  ), ceba_breaks as (
    select 'R2' as rule, 'ceba_animals' as table_name, s.id::text as row_id, s.code,
           format('La fecha de la entrada a ceba (%s) es posterior a hoy (%s).',
                  to_char(s.entry_date, 'DD/MM/YYYY'), to_char(v_today, 'DD/MM/YYYY')) as detail
    from stays s where s.entry_date > v_today
    union all
    select 'R2', 'ceba_animals', s.id::text, s.code,
           format('La fecha de %s (%s) es posterior a hoy (%s).', s.end_phrase,
                  to_char(s.ended, 'DD/MM/YYYY'), to_char(v_today, 'DD/MM/YYYY'))
    from stays s where s.ended > v_today
    union all
    select 'R1', 'ceba_animals', s.id::text, s.code,
           format('La fecha de %s (%s) es anterior a la entrada a ceba del animal (%s).',
                  s.end_phrase, to_char(s.ended, 'DD/MM/YYYY'), to_char(s.entry_date, 'DD/MM/YYYY'))
    from stays s where s.ended < s.entry_date
    union all
    select 'R1', 'ceba_animals', s.id::text, s.code,
           format('La fecha de la entrada a ceba (%s) es anterior al nacimiento del animal (%s).',
                  to_char(s.entry_date, 'DD/MM/YYYY'), to_char(s.born, 'DD/MM/YYYY'))
    from stays s where s.animal_uuid is null and s.entry_date < s.born
    union all
    select 'R2', e.table_name, e.row_id, e.code,
           format('La fecha de %s (%s) es posterior a hoy (%s).', e.phrase,
                  to_char(e.day, 'DD/MM/YYYY'), to_char(v_today, 'DD/MM/YYYY'))
    from stay_events e where e.day > v_today
    union all
    select 'R1', e.table_name, e.row_id, e.code,
           format('La fecha de %s (%s) es anterior a la entrada a ceba del animal (%s).', e.phrase,
                  to_char(e.day, 'DD/MM/YYYY'), to_char(e.entry_date, 'DD/MM/YYYY'))
    from stay_events e where e.day < e.entry_date
    union all
    select 'R1', e.table_name, e.row_id, e.code,
           format('La fecha de %s (%s) es posterior a %s del animal (%s).', e.phrase,
                  to_char(e.day, 'DD/MM/YYYY'), e.end_phrase, to_char(e.ended, 'DD/MM/YYYY'))
    from stay_events e where e.day > e.ended
    union all
    select 'R3', 'ceba_weighings', w.id::text, s.code,
           format('El pesaje del %s pesa %s kg.', to_char(w.date, 'DD/MM/YYYY'), w.weight)
    from public.ceba_weighings w join stays s on s.id = w.animal_id where w.weight <= 0
    union all
    select 'R2', 'ceba_sales', v.id::text, v.buyer_name,
           format('La fecha de la venta (%s) es posterior a hoy (%s).',
                  to_char(v.date, 'DD/MM/YYYY'), to_char(v_today, 'DD/MM/YYYY'))
    from public.ceba_sales v where v.hacienda_id = p_hacienda_id and v.date > v_today
  )
  select b.rule, b.table_name, b.row_id,
         regexp_replace(coalesce(b.code, '?') || ': ' || b.detail, '\m(de|a) el\M', '\1l', 'g')
  from (select * from breaks union all select * from ceba_breaks) b;

  -- Number columns holding 'NaN' or an infinity, in every table of the farm that has them.
  for v_table in
    select c.relname::text as tbl,
           array_agg(a.attname::text order by a.attnum) as cols,
           string_agg(format('t.%I in (''NaN'', ''Infinity'', ''-Infinity'')', a.attname), ' or '
                      order by a.attnum) as found
    from pg_catalog.pg_class c
    join pg_catalog.pg_attribute a on a.attrelid = c.oid
    where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
      and a.attnum > 0 and not a.attisdropped and a.attgenerated = ''
      and a.atttypid in ('pg_catalog.numeric'::regtype, 'pg_catalog.float4'::regtype,
                         'pg_catalog.float8'::regtype)
      and exists (select 1 from pg_catalog.pg_attribute h
                  where h.attrelid = c.oid and h.attname = 'hacienda_id' and not h.attisdropped)
      and exists (select 1 from pg_catalog.pg_attribute i
                  where i.attrelid = c.oid and i.attname = 'id' and not i.attisdropped)
    group by c.relname
    order by c.relname
  loop
    return query execute format(
      'select ''R15''::text, %L::text, t.id::text,
              format(''El valor "%%s" de %%s no es un número.'', x.v, x.c)
       from public.%I t
       cross join lateral (select c, (to_jsonb(t) ->> c) as v from unnest($2) c) x
       where t.hacienda_id = $1 and (%s) and x.v in (''NaN'', ''Infinity'', ''-Infinity'')',
      v_table.tbl, v_table.tbl, v_table.found)
      using p_hacienda_id, v_table.cols;
  end loop;
end
$$;

revoke all on function public.farm_rule_breaks_dates(uuid) from public, anon;
grant execute on function public.farm_rule_breaks_dates(uuid) to authenticated, service_role;
