// One check per rule of cloud/migrations/farm_rules.md, each a query over one farm's stored rows
// as the database owner that answers the rows breaking the rule, one readable reason per row.
// They read every row of the farm: a fresh farm holds none stored before a rule existed.
import { psqlOn, type FarmCloud } from "../farmCloud";

export interface RuleCheck {
  id: string;
  /** The rule in a few words, for the failure message. */
  what: string;
  /** A select of `reason text`, one row per break, over the shared views of `farmViews`. */
  sql: string;
}

export interface RuleBreak {
  rule: string;
  reason: string;
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/** The farm's id as a literal; only ids the test made itself reach the SQL. */
export function farmLiteral(farm: string): string {
  if (!UUID.test(farm)) throw new Error(`not a farm id: ${farm}`);
  return `'${farm}'::uuid`;
}

/** The farm as the first parameter of a prepared statement. */
export const FARM_PARAMETER = "$1::uuid";

// How the ledger counts a movement, as the page's balance does: entries and births up, exits
// and deaths down, anything else not at all.
const SIGNED_HEADS = `case
    when lower(m.action) = 'nacimiento' or lower(m.action) like '%entrada%' then m.quantity
    when lower(m.action) = 'muerte' or lower(m.action) like '%salida%' then -m.quantity
    else 0 end`;

/**
 * The views the checks share: `farm` (id and today), `life` (each animal's first and last day
 * on the farm), `events` (every dated fact of an animal), `ledger` (heads per owner, lot and
 * kind), `loan_names` (a loan as a person reads it) and `herd` (active animals per owner, lot and
 * kind). `f` is the farm: a literal or a parameter.
 */
export function farmViews(f: string): string {
  return `
farm as (select ${f} as id, public.farm_today(${f}) as today),
life as (
  select a.id, a.code, a.sex, a.status, a.birth_date, a.exit_date, a.owner, a.animal_type,
         a.current_lote, a.current_lote_id, a.mother_animal_id, a.father_animal_id,
         coalesce(a.birth_date,
                  (select min(public.iso_day(e.occurred_at)) from public.animal_events e
                   where e.animal_id = a.id and e.event_type = 'inventory_in')) as start_date,
         case when a.status in ('vendido', 'muerto', 'transferido') then
           coalesce(a.exit_date, (select min(d.date) from public.animal_deaths d
                                  where d.animal_id = a.id and d.deleted_at is null)) end as end_date
  from public.animals a
  where a.hacienda_id = ${f} and a.deleted_at is null and a.merged_into is null),
events as (
  -- from_birth: an entry, a calving, and what a farmer reports of an arriving animal's past (a
  -- lactation's start, a pregnancy's service) are held to the birth and to the exit or death
  -- alone, never to the entry.
  select e.animal_id, case when e.event_type = 'inventory_in' then 'entry'
                           else 'event "' || e.event_type || '"' end as what,
         public.iso_day(e.occurred_at) as day,
         e.event_type in ('inventory_in', 'lactation_start') as from_birth
  from public.animal_events e where e.hacienda_id = ${f}
  union all
  select b.mother_animal_id, 'calving', b.date, true from public.births b
  where b.hacienda_id = ${f} and b.deleted_at is null and b.mother_animal_id is not null
  union all
  select t.animal_id, 'treatment', t.fecha_aplicacion, false from public.treatments t
  where t.hacienda_id = ${f} and t.animal_id is not null and t.deleted_at is null
  union all
  select l.animal_id, 'lactation start', l.calving_date, true from public.milk_lactation_periods l
  where l.hacienda_id = ${f}
  union all
  select l.animal_id, 'dry-off', l.dry_off_date, false from public.milk_lactation_periods l
  where l.hacienda_id = ${f} and l.dry_off_date is not null
  union all
  select w.animal_id, 'milk weighing', w.date, false from public.milk_weighing_records w
  where w.hacienda_id = ${f}
  union all
  select r.mother_animal_id, 'breeding "' || r.event_type || '"', r.event_date, false
  from public.reproduction_events r where r.hacienda_id = ${f} and r.deleted_at is null
  union all
  select p.animal_id, 'palpation', p.palpation_date, false from public.palpation_records p
  where p.hacienda_id = ${f} and p.deleted_at is null
  union all
  select p.mother_animal_id, 'service of a pregnancy', p.service_date, true from public.pregnancy_records p
  where p.hacienda_id = ${f} and p.deleted_at is null
  union all
  select d.animal_id, 'death', d.date, false from public.animal_deaths d
  where d.hacienda_id = ${f} and d.deleted_at is null
  union all
  select w.child_animal_id, 'weaning', w.actual_weaning_date, false from public.weaning_events w
  where w.hacienda_id = ${f} and w.actual_weaning_date is not null and w.child_animal_id is not null
  union all
  select a.id, 'exit (' || a.status || ')', a.exit_date, false from public.animals a
  where a.hacienda_id = ${f} and a.exit_date is not null and a.deleted_at is null
  union all
  select c.animal_uuid, 'fattening entry', c.entry_date, false from public.ceba_animals c
  where c.hacienda_id = ${f} and c.animal_uuid is not null and c.deleted_at is null),
ledger as (
  select coalesce(nullif(btrim(m.owner), ''), 'Propias') as owner,
         coalesce(nullif(btrim(m.lote), ''), 'General') as lote,
         coalesce(btrim(m.animal_type), '') as kind,
         sum(${SIGNED_HEADS}) as heads
  from public.inventory_movements m
  where m.hacienda_id = ${f} and m.deleted_at is null
  group by 1, 2, 3),
loan_names as (
  select l.id, format('loan of %s to %s on %s', coalesce(l.monto_original, l.monto),
                      coalesce((select e.nombre from public.personnel e where e.id = l.personnel_id), 'nobody'),
                      l.fecha) as name
  from public.loans l where l.hacienda_id = ${f}),
herd as (
  select coalesce(nullif(btrim(l.owner), ''), 'Propias') as owner,
         coalesce(nullif(btrim(l.current_lote), ''), 'General') as lote,
         public.inventory_type_label(l.animal_type, l.sex) as kind,
         count(*) as animals, string_agg(l.code, ', ' order by l.code) as codes
  from life l where l.status = 'activo'
  group by 1, 2, 3)`;
}

export const RULE_CHECKS: readonly RuleCheck[] = [
  {
    id: "R1",
    what: "an animal's events lie between its birth or entry and its exit or death",
    sql: `
select format('%s of %s on %s, %s', e.what, l.code, e.day,
              case when e.day > l.end_date then 'after its exit or death (' || l.end_date || ')'
                   when e.day < l.birth_date then 'before its birth (' || l.birth_date || ')'
                   else 'before its entry (' || l.start_date || ')' end)
from events e join life l on l.id = e.animal_id
where (not e.from_birth and e.day < l.start_date) or e.day < l.birth_date or e.day > l.end_date
union all
select format('fattening %s: %s on %s, %s', c.tag_number, x.what, x.day,
              case when x.day < c.entry_date then 'before its entry (' || c.entry_date || ')'
                   else 'after its exit (' || c.exit_date || ')' end)
from public.ceba_animals c
join (select w.animal_id, 'weighing' as what, w.date as day from public.ceba_weighings w
      union all select h.animal_id, 'health event', h.date from public.ceba_health_events h
      union all select t.animal_id, 'lot change', t.date from public.ceba_lot_transfers t
      union all select a.id, 'exit', a.exit_date from public.ceba_animals a where a.exit_date is not null) x
  on x.animal_id = c.id
where c.hacienda_id = (select id from farm) and c.deleted_at is null
  and (x.day < c.entry_date or x.day > c.exit_date)`,
  },
  {
    id: "R2",
    what: "no event of an animal lies after the farm's today, but a plan",
    sql: `
select format('%s of %s on %s, after today (%s)', e.what, l.code, e.day, f.today)
from events e join life l on l.id = e.animal_id cross join farm f
where e.day > f.today
union all
select format('movement "%s" of %s heads in "%s" on %s, after today (%s)',
              m.action, m.quantity, m.lote, m.date, f.today)
from public.inventory_movements m cross join farm f
where m.hacienda_id = f.id and m.deleted_at is null and m.date > f.today
  and (lower(m.action) = 'muerte' or lower(m.action) like '%salida%')
union all
select format('fattening %s: %s on %s, after today (%s)', c.tag_number, x.what, x.day, f.today)
from public.ceba_animals c
join (select w.animal_id, 'weighing' as what, w.date as day from public.ceba_weighings w
      union all select a.id, 'entry', a.entry_date from public.ceba_animals a
      union all select a.id, 'exit', a.exit_date from public.ceba_animals a where a.exit_date is not null) x
  on x.animal_id = c.id
cross join farm f
where c.hacienda_id = f.id and c.deleted_at is null and x.day > f.today`,
  },
  {
    id: "R3",
    what: "a milk or fattening weighing weighs more than zero",
    sql: `
select format('milk weighing of %s on %s: %s L', a.code, w.date, w.total_liters)
from public.milk_weighing_records w join public.animals a on a.id = w.animal_id
where w.hacienda_id = (select id from farm) and not coalesce(w.total_liters > 0, false)
union all
select format('fattening weighing of %s on %s: %s kg', c.tag_number, w.date, w.weight)
from public.ceba_weighings w join public.ceba_animals c on c.id = w.animal_id
where w.hacienda_id = (select id from farm) and not coalesce(w.weight > 0, false)
union all
select format('weighing of %s on %s: %s kg', a.code, e.occurred_at, e.payload ->> 'weight')
from public.animal_events e join public.animals a on a.id = e.animal_id
where e.hacienda_id = (select id from farm) and e.event_type = 'weighing'
  and not coalesce((e.payload ->> 'weight')::numeric > 0, false)`,
  },
  {
    id: "R4",
    what: "a mother is a female alive on the farm at the birth, a father a male; a cycle only for a living female",
    sql: `
select format('birth of %s on %s: the mother %s %s', b.child_code, b.date, m.code,
              case when m.sex <> 'hembra' then 'is no female (' || m.sex || ')'
                   when m.birth_date >= b.date then 'was born on or after it (' || m.birth_date || ')'
                   else 'was gone (' || m.status || ' on ' || m.end_date || ')' end)
from public.births b join life m on m.id = b.mother_animal_id
where b.hacienda_id = (select id from farm) and b.deleted_at is null
  and (m.sex <> 'hembra' or m.birth_date >= b.date or m.end_date < b.date)
union all
select format('birth of %s on %s: the mother is an animal of another farm', b.child_code, b.date)
from public.births b join public.animals m on m.id = b.mother_animal_id
where b.hacienda_id = (select id from farm) and b.deleted_at is null and m.hacienda_id <> b.hacienda_id
union all
select format('birth of %s on %s: the father %s is no male (%s)', b.child_code, b.date, p.code, p.sex)
from public.births b join public.animals p on p.id = b.father_animal_id
where b.hacienda_id = (select id from farm) and b.deleted_at is null and p.sex <> 'macho'
union all
select format('breeding cycle of the calving of %s opened for %s, who %s', c.calving_date, m.code,
              case when m.sex <> 'hembra' then 'is no female'
                   else 'was gone (' || m.status || ' on ' || m.end_date || ')' end)
from public.reproduction_cycles c join life m on m.id = c.mother_animal_id
where c.hacienda_id = (select id from farm) and c.deleted_at is null
  and (m.sex <> 'hembra' or m.end_date < c.calving_date)`,
  },
  {
    id: "R5",
    what: "a birth shows the animal its reference is linked to",
    sql: `
select format('birth of %s: shows %s "%s" but is linked to %s', b.child_code, x.role, x.shown, a.code)
from public.births b
cross join lateral (values ('mother', b.mother_id, b.mother_animal_id),
                           ('father', b.father_id, b.father_animal_id)) x(role, shown, linked)
join public.animals a on a.id = x.linked
where b.hacienda_id = (select id from farm) and b.deleted_at is null
  and lower(btrim(coalesce(x.shown, ''))) not in
      (lower(a.code), lower(coalesce(a.chip_code, '')), lower(coalesce(a.practical_code, '')))
union all
select format('the calf %s names another %s than its birth', c.code, x.role)
from public.births b join public.animals c on c.id = b.child_animal_id
cross join lateral (values ('mother', b.mother_animal_id, c.mother_animal_id),
                           ('father', b.father_animal_id, c.father_animal_id)) x(role, of_birth, of_calf)
where b.hacienda_id = (select id from farm) and b.deleted_at is null
  and x.of_birth is not null and x.of_calf is distinct from x.of_birth`,
  },
  {
    id: "R6",
    what: "a cow has at most one open lactation and her lactations never overlap",
    sql: `
select format('%s has %s open lactations (calvings %s)', a.code, count(*),
              string_agg(l.calving_date::text, ', ' order by l.calving_date))
from public.milk_lactation_periods l join public.animals a on a.id = l.animal_id
where l.hacienda_id = (select id from farm) and l.status = 'active'
group by a.code having count(*) > 1
union all
select format('%s: the lactation of %s (to %s) overlaps the one of %s', a.code,
              x.calving_date, coalesce(x.dry_off_date::text, 'open'), y.calving_date)
from public.milk_lactation_periods x
join public.milk_lactation_periods y
  on y.animal_id = x.animal_id and y.id <> x.id
 and (y.calving_date, y.id) > (x.calving_date, x.id)
join public.animals a on a.id = x.animal_id
where x.hacienda_id = (select id from farm)
  and y.calving_date < coalesce(x.dry_off_date, 'infinity'::date)`,
  },
  {
    id: "R7",
    what: "head counts are whole numbers",
    sql: `
select format('movement "%s" of %s heads in "%s" (%s)', m.action, m.quantity, m.lote, m.owner)
from public.inventory_movements m
where m.hacienda_id = (select id from farm) and m.deleted_at is null
  and (m.quantity = 'NaN'::numeric or m.quantity <> trunc(m.quantity))`,
  },
  {
    id: "R8",
    // A count an individual animal's exit or move left below zero is let stand by the history
    // (see countOf): the functions record the animal whatever the ledger says.
    what: "no write of the ledger takes a lot's count for an owner and kind below zero",
    sql: `
select format('%s in "%s" (%s): %s heads', g.owner, g.lote, g.kind, g.heads)
from ledger g where g.heads < 0`,
  },
  {
    id: "R9",
    what: "a lot's rename and delete keep the ledger and the animals in step",
    sql: `
select format('%s is in lot "%s" but its record says "%s"', l.code, t.nombre, l.current_lote)
from life l join public.lotes t on t.id = l.current_lote_id
where l.current_lote is distinct from t.nombre

union all
select format('the ledger counts %s heads of %s (%s) in "%s", which is no lot of the farm',
              g.heads, g.owner, g.kind, g.lote)
from ledger g
where g.heads > 0 and g.lote <> 'General'
  and not exists (select 1 from public.lotes t
                  where t.hacienda_id = (select id from farm) and btrim(t.nombre) = g.lote)`,
  },
  {
    id: "R10",
    what: "a loan's payments never exceed it and its balance is what is left after them",
    sql: `
select format('%s: payments %s, stored balance %s, should be %s', n.name,
              coalesce(p.paid, 0), l.monto_pendiente, coalesce(l.monto_original, l.monto) - coalesce(p.paid, 0))
from public.loans l join loan_names n on n.id = l.id
left join (select loan_id, sum(monto) as paid from public.loan_payments group by loan_id) p
  on p.loan_id = l.id
where l.hacienda_id = (select id from farm)
  and (coalesce(p.paid, 0) > coalesce(l.monto_original, l.monto)
       or l.monto_pendiente is distinct from coalesce(l.monto_original, l.monto) - coalesce(p.paid, 0)
       or l.monto_pendiente > coalesce(l.monto_original, l.monto))`,
  },
  {
    id: "R11",
    what: "a loan, a loan payment and a payroll payment name an employee of the same farm",
    sql: `
select format('%s names "%s", who is no employee of this farm', x.what,
              coalesce((select e.nombre from public.personnel e where e.id = x.personnel_id), x.personnel_id))
from (select n.name as what, l.personnel_id, l.user_id from public.loans l join loan_names n on n.id = l.id
      union all
      select format('payroll payment of %s on %s', p.periodo, p.fecha_pago), p.personnel_id, p.user_id
      from public.payroll_payments p
      where p.hacienda_id = (select id from farm)) x
where not exists (select 1 from public.personnel e
                  where e.id = x.personnel_id and e.user_id = x.user_id
                    and e.hacienda_id = (select id from farm))
union all
select format('payment of %s on %s for a loan that is not of this farm', p.monto, p.fecha)
from public.loan_payments p
where p.payroll_id in (select n.id from public.payroll_payments n where n.hacienda_id = (select id from farm))
  and not exists (select 1 from public.loans l
                  where l.id = p.loan_id and l.hacienda_id = (select id from farm))`,
  },
  {
    id: "R12",
    what: "every amount a screen requires positive is positive in the column it is stored in",
    sql: `
select n.name
from public.loans l join loan_names n on n.id = l.id
where not coalesce(coalesce(l.monto_original, l.monto) > 0, false)
union all
select format('payment of %s on %s of the %s', p.monto, p.fecha, n.name)
from public.loan_payments p join loan_names n on n.id = p.loan_id
where not coalesce(p.monto > 0, false)
union all
select format('expense "%s" of %s (original %s, COP %s, USD %s)', e.description, e.date,
              e.amount_original, e.amount_cop, e.amount_usd)
from public.expenses e
where e.hacienda_id = (select id from farm)
  and not coalesce(case when e.amount_original is not null then e.amount_original > 0 and e.amount_original <> 'NaN'
                        else e.amount_cop > 0 or e.amount_usd > 0 end, false)
union all
select format('sale of %s to %s: %s litres at %s USD / %s COP', s.fecha_inicio, s.fecha_cierre, s.litros,
              s.precio_usd, s.precio_cop)
from public.sales s
where s.hacienda_id = (select id from farm) and s.deleted_at is null
  and (s.litros <= 0 or s.precio_usd = 'NaN' or s.precio_cop = 'NaN'
       or s.precio_usd < 0 or s.precio_cop < 0)`,
  },
  {
    id: "R13",
    what: "a stored derived value depends only on the rows and the farm's clock",
    sql: `
select format('cycle of %s (calving %s): stored %s/%s, %s days postpartum; as of the farm''s today %s/%s, %s days',
              a.code, c.calving_date, c.cycle_status, c.pregnancy_status, c.postpartum_days,
              s.cycle_status, s.pregnancy_status, s.postpartum_days)
from public.reproduction_cycles c
join public.reproduction_cycle_states((select id from farm), null, (select today from farm)) s on s.id = c.id
join public.animals a on a.id = c.mother_animal_id
-- A closed cycle's days run to the day of its closing, an instant the server stamps by its own
-- clock, which a test's fixed farm clock does not move: only open cycles compare here.
where c.deleted_at is null and c.closed_at is null
  and (c.cycle_status, c.pregnancy_status, c.open_days, c.postpartum_days, c.next_reproduction_due_date,
       c.next_reproduction_action, c.conception_date)
      is distinct from
      (s.cycle_status, s.pregnancy_status, s.open_days, s.postpartum_days, s.next_reproduction_due_date,
       s.next_reproduction_action, s.conception_date)
union all
select format('litres of %s: stored %s in %s weighings, the rows sum %s in %s', d.date,
              t.liters, t.records, w.liters, w.records)
from (select date from public.milk_farm_day_totals where farm_id = (select id from farm)
      union select date from public.milk_weighing_records where hacienda_id = (select id from farm)) d
left join (select date, sum(total_liters) as liters, sum(record_count) as records
           from public.milk_farm_day_totals where farm_id = (select id from farm) group by date) t using (date)
left join (select date, sum(total_liters) as liters, count(*) as records
           from public.milk_weighing_records where hacienda_id = (select id from farm) group by date) w using (date)
where t.liters is distinct from w.liters or t.records is distinct from w.records
union all
select format('lactation of %s: stored peak %s (%s), last %s (%s); the rows give %s (%s) and %s (%s)',
              (select a.code || ' calved ' || l.calving_date from public.milk_lactation_periods l
               join public.animals a on a.id = l.animal_id where l.id = coalesce(k.lactation_id, r.lactation_id)),
              k.peak_liters, k.peak_date, k.last_liters, k.last_date,
              r.peak_liters, r.peak_date, r.last_liters, r.last_date)
from (select * from public.milk_lactation_figures where farm_id = (select id from farm)) k
full join (
  select p.lactation_id, p.animal_id, p.total_liters as peak_liters, p.date as peak_date,
         n.total_liters as last_liters, n.date as last_date
  from (select distinct on (lactation_id, animal_id) lactation_id, animal_id, total_liters, date
        from public.milk_weighing_records
        where hacienda_id = (select id from farm) and lactation_id is not null
        order by lactation_id, animal_id, total_liters desc, date desc) p
  join (select distinct on (lactation_id, animal_id) lactation_id, animal_id, total_liters, date
        from public.milk_weighing_records
        where hacienda_id = (select id from farm) and lactation_id is not null
        order by lactation_id, animal_id, date desc) n using (lactation_id, animal_id)) r
  on r.lactation_id = k.lactation_id and r.animal_id = k.animal_id
where (k.peak_liters, k.peak_date, k.last_liters, k.last_date)
      is distinct from (r.peak_liters, r.peak_date, r.last_liters, r.last_date)`,
  },
];

/** The owner, lot and kind an R8 break names, and its count of heads. */
export function countOf(reason: string): { key: string; heads: number } {
  const at = reason.lastIndexOf(": ");
  return {
    key: reason.slice(0, at),
    heads: Number.parseFloat(reason.slice(at + 2)),
  };
}

/** The view `breaks` (rule, reason) of every check, to follow `farmViews`. */
export function breaksView(checks: readonly RuleCheck[] = RULE_CHECKS): string {
  const union = checks
    .map(
      (check) =>
        `select '${check.id}' as rule, q.reason from (${check.sql}) q(reason)`,
    )
    .join("\nunion all\n");
  return `breaks as (${union})`;
}

/** A JSON list of `{rule, reason}` over the view `breaks`. */
export const BREAKS_JSON = `(select coalesce(json_agg(json_build_object('rule', rule, 'reason', reason)
                                  order by rule, reason), '[]') from breaks)`;

/** Every break of the rules in the farm's stored rows. */
export function ruleBreaks(cloud: FarmCloud, farm: string): RuleBreak[] {
  return JSON.parse(
    psqlOn(
      cloud,
      `with ${farmViews(farmLiteral(farm))}, ${breaksView()} select ${BREAKS_JSON}`,
    ),
  ) as RuleBreak[];
}
