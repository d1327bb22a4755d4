// Readers of one farm's stored rows as the database owner: a fingerprint of every farm table
// (to tell whether a write changed anything), the records a history picks its next arguments
// from, and both together with the rules' breaks in one statement per step.
import { psqlOn, type FarmCloud } from "../farmCloud";
import {
  BREAKS_JSON,
  breaksView,
  FARM_PARAMETER,
  farmLiteral,
  farmViews,
  type RuleBreak,
} from "./ruleChecks";
import type { OwnerSession } from "./ownerSession";

/** Tables a farm's rows live in: every public table with a farm column, and the two below. */
export function farmTables(cloud: FarmCloud): string[] {
  return psqlOn(
    cloud,
    `select c.relname from pg_class c
     join pg_namespace n on n.oid = c.relnamespace and n.nspname = 'public'
     join pg_attribute a on a.attrelid = c.oid and a.attname = 'hacienda_id' and not a.attisdropped
     where c.relkind = 'r' order by 1`,
  )
    .split("\n")
    .filter(Boolean);
}

type Row = Record<string, unknown>;

/**
 * Every row the farm holds in each of the tables, as the owner reads them, in a stable order:
 * for comparing a farm with itself at another moment (after a restore, say).
 */
export async function farmRowsOf(
  session: OwnerSession,
  farm: string,
  tables: readonly string[],
): Promise<Record<string, Row[]>> {
  const f = farmLiteral(farm);
  const unknown = tables.find((t) => !/^[a-z_][a-z0-9_]*$/.test(t));
  if (unknown) throw new Error(`not a table name: ${unknown}`);
  const rows = tables.map(
    (table) =>
      `('${table}', (select coalesce(jsonb_agg(to_jsonb(t) order by t::text), '[]') from public.${table} t where t.hacienda_id = ${f}))`,
  );
  return JSON.parse(
    await session.query(
      `select jsonb_object_agg(k, v) from (values ${rows.join(",\n")}) x(k, v)`,
    ),
  ) as Record<string, Row[]>;
}

/** One text per table that changes whenever any of the farm's rows of it changes. */
function fingerprintSql(f: string, tables: readonly string[]): string {
  const digest = (from: string) =>
    `(select md5(coalesce(string_agg(t::text, '|' order by t::text), '')) from ${from})`;
  const parts: [string, string][] = tables.map((table) => [
    table,
    digest(`public.${table} t where t.hacienda_id = ${f}`),
  ]);
  parts.push(
    [
      "loan_payments",
      digest(
        `public.loan_payments t where t.loan_id in (select id from public.loans where hacienda_id = ${f})`,
      ),
    ],
    [
      "milk_farm_day_totals",
      digest(`public.milk_farm_day_totals t where t.farm_id = ${f}`),
    ],
    [
      "milk_lactation_figures",
      digest(`public.milk_lactation_figures t where t.farm_id = ${f}`),
    ],
  );
  // json_build_object takes at most 100 arguments: one row per table, gathered.
  const rows = parts
    .map(([table, expression]) => `('${table}', ${expression})`)
    .join(",\n");
  return `(select jsonb_object_agg(k, v) from (values ${rows}) x(k, v))`;
}

export interface AnimalRow {
  id: string;
  code: string;
  sex: string;
  animal_type: string;
  status: string;
  birth_date: string | null;
  start_date: string | null;
  end_date: string | null;
  /** The latest dated fact of the animal, its exit aside. */
  last_event: string | null;
  current_lote: string | null;
  current_lote_id: string | null;
  owner: string | null;
}

export interface FarmRecords {
  today: string;
  animals: AnimalRow[];
  lots: { id: string; nombre: string }[];
  lactations: {
    id: string;
    animal_id: string;
    calving_date: string;
    dry_off_date: string | null;
    status: string;
    last_weighing: string | null;
  }[];
  ceba: {
    id: string;
    tag_number: string;
    entry_date: string;
    status: string;
    exit_date: string | null;
    last_weighing: string | null;
  }[];
  cycles: {
    id: string;
    mother_animal_id: string;
    calving_date: string;
    closed: boolean;
    pregnancy_status: string;
    services: number;
  }[];
  personnel: { id: string; nombre: string; salario_cop: number }[];
  loans: {
    id: string;
    personnel_id: string;
    monto_original: number;
    monto_pendiente: number;
  }[];
  /** Payroll entries and what each repaid, given back to the loans when its period is paid again. */
  payrolls: { personnel_id: string; periodo: string; repaid: number }[];
  movements: {
    id: string;
    action: string;
    quantity: number;
    owner: string;
    lote: string;
    kind: string;
    date: string;
  }[];
  ledger: { owner: string; lote: string; kind: string; heads: number }[];
  herd: { owner: string; lote: string; kind: string; animals: number }[];
  queue: {
    id: string;
    relation_type: string;
    raw_reference: string;
    birth_date: string;
  }[];
}

function recordsSql(f: string): string {
  const list = (select: string) =>
    `(select coalesce(json_agg(x), '[]') from (${select}) x)`;
  return `json_build_object(
  'today', (select today from farm),
  'animals', ${list(`
    select l.id, l.code, l.sex, l.animal_type, l.status, l.birth_date, l.start_date, l.end_date,
           (select max(e.day) from events e
            where e.animal_id = l.id and e.what not like 'exit%' and e.what <> 'death'
              and e.what not in ('event "death"', 'event "sale"')) as last_event,
           l.current_lote, l.current_lote_id, l.owner
    from life l join public.animals a on a.id = l.id order by a.created_at, l.code`)},
  'lots', ${list(`select id, nombre from public.lotes where hacienda_id = ${f} order by created_at, nombre`)},
  'lactations', ${list(`
    select l.id, l.animal_id, l.calving_date, l.dry_off_date, l.status,
           (select max(w.date) from public.milk_weighing_records w where w.lactation_id = l.id) as last_weighing
    from public.milk_lactation_periods l where l.hacienda_id = ${f} order by l.created_at, l.id`)},
  'ceba', ${list(`
    select c.id, c.tag_number, c.entry_date, c.status, c.exit_date,
           (select max(w.date) from public.ceba_weighings w where w.animal_id = c.id) as last_weighing
    from public.ceba_animals c where c.hacienda_id = ${f} and c.deleted_at is null order by c.created_at, c.id`)},
  'cycles', ${list(`
    select c.id, c.mother_animal_id, c.calving_date, c.closed_at is not null as closed, c.pregnancy_status,
           (select count(*) from public.reproduction_events r
            where r.cycle_id = c.id and r.event_type = 'service' and r.deleted_at is null) as services
    from public.reproduction_cycles c where c.hacienda_id = ${f} and c.deleted_at is null
    order by c.created_at, c.id`)},
  'personnel', ${list(`select id, nombre, salario_cop from public.personnel where hacienda_id = ${f} order by created_at, id`)},
  'loans', ${list(`select id, personnel_id, monto_original, monto_pendiente from public.loans
                   where hacienda_id = ${f} order by created_at, id`)},
  'payrolls', ${list(`
    select p.personnel_id, p.periodo,
           coalesce((select sum(lp.monto) from public.loan_payments lp where lp.payroll_id = p.id), 0) as repaid
    from public.payroll_payments p where p.hacienda_id = ${f} order by p.created_at, p.id`)},
  'movements', ${list(`
    select m.id, m.action, m.quantity, coalesce(nullif(btrim(m.owner), ''), 'Propias') as owner,
           coalesce(nullif(btrim(m.lote), ''), 'General') as lote, coalesce(btrim(m.animal_type), '') as kind,
           m.date
    from public.inventory_movements m where m.hacienda_id = ${f} and m.deleted_at is null
    order by m.created_at, m.action, m.owner, m.lote, m.animal_type, m.quantity, m.date, m.id`)},
  'ledger', ${list(`select * from ledger order by owner, lote, kind`)},
  'herd', ${list(`select owner, lote, kind, animals from herd order by owner, lote, kind`)},
  'queue', ${list(`
    select q.id, q.relation_type, q.raw_reference, b.date as birth_date
    from public.genealogy_resolution_queue q join public.births b on b.id = q.birth_id
    where q.hacienda_id = ${f} and q.status = 'pending' and q.deleted_at is null
    order by q.created_at, q.relation_type, q.raw_reference, q.id`)}
)`;
}

export interface FarmObservation {
  records: FarmRecords;
  fingerprint: Record<string, string>;
  breaks: RuleBreak[];
}

/**
 * Reads a farm's records, its fingerprint and every break of the rules, in one statement
 * prepared once for the session.
 */
export class FarmObserver {
  private readonly sql: string;

  constructor(
    private readonly session: OwnerSession,
    tables: readonly string[],
  ) {
    const f = FARM_PARAMETER;
    this.sql = `with ${farmViews(f)}, ${breaksView()}
select json_build_object(
  'records', ${recordsSql(f)},
  'fingerprint', ${fingerprintSql(f, tables)},
  'breaks', ${BREAKS_JSON})`;
  }

  async observe(farm: string): Promise<FarmObservation> {
    farmLiteral(farm);
    return JSON.parse(
      await this.session.execute("history_observe", this.sql, [farm]),
    ) as FarmObservation;
  }
}

/** The tables whose fingerprint differs between two observations. */
export function changedTables(
  before: Record<string, string>,
  after: Record<string, string>,
): string[] {
  return Object.keys(after).filter((table) => before[table] !== after[table]);
}
