// The figures the screens show, read through the page's own services, against the same figures
// worked out from the stored rows: stock per owner and lot, milk per cow, day and lactation,
// loan balances, the reproduction dashboard's counts and the documents' due states.
import { loadBalanceMap } from "../../../web/modules/InventoryModule/services/herdExit";
import { loadInventoryMovements } from "../../../web/modules/InventoryModule/services/inventoryService";
import {
  computeInventoryStock,
  resolveStockLote,
} from "../../../web/modules/InventoryModule/services/inventoryStock";
import {
  getMilkAnimalDashboard,
  getMilkHerdSummary,
  loadActiveLactations,
  loadControlRows,
  loadMilkDailyTotals,
  loadWeighingsByRange,
} from "../../../web/modules/MilkWeighingModule/services/milkWeighingService";
import { buildLactationRows } from "../../../web/modules/MilkWeighingModule/reports/lactationAnalytics";
import { loadEmployeeLoans } from "../../../web/modules/PersonnelModule/services/personnelService";
import { getReproductionDashboard } from "../../../web/modules/ReproductionModule/services/reproductionService";
import { computeCycleKpis } from "../../../web/modules/ReproductionModule/services/reproductionKpiService";
import { loadDocuments } from "../../../web/modules/DocumentsModule/services/documentsService";
import { getExpiryStatus } from "../../../web/modules/DocumentsModule/services/documentExpiry";
import { loadSituationRoomData } from "../../../web/modules/SituationRoom/data/loadSituationRoomData";
import { farmLiteral } from "./ruleChecks";
import type { OwnerSession } from "./ownerSession";
import type { TrackedUser } from "./trackedClient";
import type { FarmRecords } from "./farmRows";

export type FigureArea =
  "stock" | "milk" | "loans" | "reproduction" | "documents";

const AREA_OF_TABLE: Record<string, FigureArea> = {
  inventory_movements: "stock",
  milk_weighing_records: "milk",
  milk_lactation_periods: "milk",
  loans: "loans",
  loan_payments: "loans",
  reproduction_cycles: "reproduction",
  reproduction_events: "reproduction",
  documents: "documents",
};

/** The screens whose figures rows of these tables feed. */
export function figureAreasOf(tables: readonly string[]): FigureArea[] {
  return [
    ...new Set(
      tables
        .map((t) => AREA_OF_TABLE[t])
        .filter((a): a is FigureArea => Boolean(a)),
    ),
  ];
}

const round = (n: number) => Math.round(n * 1000) / 1000;

/** Entries of two maps of figures that differ, zeros and absent keys alike. */
function differences(
  shown: Map<string, number>,
  rows: Map<string, number>,
  what: string,
): string[] {
  const keys = new Set([...shown.keys(), ...rows.keys()]);
  const out: string[] = [];
  for (const key of [...keys].sort()) {
    const a = round(shown.get(key) ?? 0);
    const b = round(rows.get(key) ?? 0);
    if (a !== b)
      out.push(`${what} ${key}: the screen shows ${a}, the rows give ${b}`);
  }
  return out;
}

async function stockProblems(records: FarmRecords): Promise<string[]> {
  const rows = new Map(
    records.ledger.map((g) => [
      `${g.owner}|${g.lote}|${g.kind}`,
      Number(g.heads),
    ]),
  );
  const problems = differences(await loadBalanceMap(), rows, "balance of");
  // The owner cards count per lot, under the lot's usual name.
  const cards = new Map<string, number>();
  for (const [owner, stock] of computeInventoryStock(
    await loadInventoryMovements(),
  ).medianeria)
    for (const [lote, heads] of stock.animals)
      cards.set(`${owner}|${lote}`, heads);
  const perLot = new Map<string, number>();
  for (const g of records.ledger) {
    const key = `${g.owner}|${resolveStockLote(g.lote)}`;
    perLot.set(key, (perLot.get(key) ?? 0) + Number(g.heads));
  }
  problems.push(...differences(cards, perLot, "owner card"));
  return problems;
}

interface MilkRows {
  days: { date: string; liters: number; records: number }[];
  active: {
    lactation_id: string;
    animal_id: string;
    code: string;
    peak: number | null;
    last: number | null;
  }[];
  cows: number;
  sheet: { date: string; liters: number; rows: number }[];
  in_lactations: number;
  today: number;
  week: number;
  month: number;
}

async function milkRows(
  session: OwnerSession,
  farm: string,
): Promise<MilkRows> {
  const f = farmLiteral(farm);
  const today = `public.farm_today(${f})`;
  return JSON.parse(
    await session.query(
      `with act as (
  select l.*, a.code from public.milk_lactation_periods l join public.animals a on a.id = l.animal_id
  where l.hacienda_id = ${f} and l.status = 'active' and a.deleted_at is null),
w as (select * from public.milk_weighing_records where hacienda_id = ${f}),
sheet_days as (select distinct date from w order by date desc limit 3)
select json_build_object(
  'days', (select coalesce(json_agg(x order by x.date), '[]') from (
     select date, sum(total_liters) as liters, count(*) as records from w
     where date between ${today} - 400 and ${today} group by date) x),
  'active', (select coalesce(json_agg(x), '[]') from (
     select act.id as lactation_id, act.animal_id, act.code,
            (select max(m.total_liters) from public.milk_lactation_weighings(lp) m
             where m.date <= ${today}) as peak,
            (select m.total_liters from public.milk_lactation_weighings(lp) m
             where m.date <= ${today} order by m.date desc limit 1) as last
     from act join public.milk_lactation_periods lp on lp.id = act.id) x),
  'cows', (select count(distinct animal_id) from act),
  'sheet', (select coalesce(json_agg(x order by x.date), '[]') from (
     select d.date,
            coalesce((select sum(w.total_liters) from w
                      where w.date = d.date and w.animal_id in (select animal_id from act)), 0) as liters,
            (select count(distinct animal_id) from act) as rows
     from sheet_days d) x),
  'in_lactations', (select coalesce(sum(w.total_liters), 0) from w
     where w.date between ${today} - 365 and ${today}
       and exists (select 1 from act where act.animal_id = w.animal_id and w.date >= act.calving_date
                   and (act.dry_off_date is null or w.date <= act.dry_off_date))),
  'today', (select coalesce(sum(total_liters), 0) from w where date = ${today}),
  'week', (select coalesce(sum(total_liters), 0) from w where date between ${today} - 6 and ${today}),
  'month', (select coalesce(sum(total_liters), 0) from w where date between ${today} - 29 and ${today}))`,
    ),
  ) as MilkRows;
}

const shift = (iso: string, days: number) => {
  const d = new Date(`${iso}T12:00:00Z`);
  d.setUTCDate(d.getUTCDate() + days);
  return d.toISOString().slice(0, 10);
};

async function milkProblems(
  session: OwnerSession,
  farm: string,
  records: FarmRecords,
): Promise<string[]> {
  const rows = await milkRows(session, farm);
  const today = records.today;
  const problems: string[] = [];
  const daily = await loadMilkDailyTotals(shift(today, -400), today);
  problems.push(
    ...differences(
      new Map(daily.map((d) => [d.date, d.total_liters])),
      new Map(rows.days.map((d) => [d.date, Number(d.liters)])),
      "litres of the day",
    ),
  );
  const summary = await getMilkHerdSummary();
  const herd: [string, number, number][] = [
    ["today's litres", summary.total_today, rows.today],
    ["the week's litres", summary.total_week, rows.week],
    ["the month's litres", summary.total_month, rows.month],
    ["cows in lactation", summary.cows_in_lactation, rows.cows],
  ];
  for (const [what, shown, fromRows] of herd)
    if (round(shown) !== round(Number(fromRows)))
      problems.push(
        `${what}: the screen shows ${shown}, the rows give ${fromRows}`,
      );
  const dashboard = await getMilkAnimalDashboard();
  const perCow = new Map<string, number>();
  for (const row of dashboard)
    perCow.set(row.animal_code, (perCow.get(row.animal_code) ?? 0) + 1);
  for (const [code, times] of perCow)
    if (times > 1)
      problems.push(`the milk dashboard lists ${code} ${times} times`);
  for (const row of dashboard) {
    const stored = rows.active.find((a) => a.lactation_id === row.lactation_id);
    if (!stored) continue;
    if (
      round(row.peak_liters) !== round(Number(stored.peak ?? 0)) ||
      round(row.last_liters) !== round(Number(stored.last ?? 0))
    )
      problems.push(
        `milk dashboard of ${row.animal_code}: peak ${row.peak_liters} and last ${row.last_liters}, the rows give ${stored.peak ?? 0} and ${stored.last ?? 0}`,
      );
  }
  for (const day of rows.sheet) {
    const sheet = await loadControlRows(day.date);
    const total = sheet.reduce((sum, row) => sum + (row.total_liters ?? 0), 0);
    if (
      round(total) !== round(Number(day.liters)) ||
      sheet.length !== Number(day.rows)
    )
      problems.push(
        `control sheet of ${day.date}: ${sheet.length} rows and TOTAL ${total}, the rows give ${day.rows} cows and ${day.liters} L`,
      );
  }
  const lactations = buildLactationRows(
    await loadActiveLactations(),
    await loadWeighingsByRange(shift(today, -365), today),
    today,
  );
  const reported = lactations.reduce((sum, row) => sum + row.total_liters, 0);
  if (round(reported) !== round(Number(rows.in_lactations)))
    problems.push(
      `lactation report: ${round(reported)} L, the weighings in active lactations sum ${rows.in_lactations} L`,
    );
  return problems;
}

async function loanProblems(
  session: OwnerSession,
  farm: string,
): Promise<string[]> {
  const owed = JSON.parse(
    await session.query(
      `select coalesce(json_object_agg(l.id, greatest(0, coalesce(l.monto_original, l.monto) - coalesce(p.paid, 0))), '{}')
       from public.loans l
       left join (select loan_id, sum(monto) as paid from public.loan_payments group by loan_id) p on p.loan_id = l.id
       where l.hacienda_id = ${farmLiteral(farm)}`,
    ),
  ) as Record<string, number>;
  const shown = await loadEmployeeLoans();
  return differences(
    new Map(shown.map((loan) => [loan.id, loan.saldo_pendiente])),
    new Map(Object.entries(owed).map(([id, left]) => [id, Number(left)])),
    "balance of loan",
  );
}

async function reproductionProblems(
  session: OwnerSession,
  farm: string,
): Promise<string[]> {
  const f = farmLiteral(farm);
  const counts = JSON.parse(
    await session.query(
      `select coalesce(json_object_agg(status, n), '{}') from (
         select case when c.closed_at is not null then 'cerrada' else s.cycle_status end as status, count(*) as n
         from public.reproduction_cycles c
         join public.reproduction_cycle_states(${f}, null, public.farm_today(${f})) s on s.id = c.id
         where c.hacienda_id = ${f} and c.deleted_at is null group by 1) x`,
    ),
  ) as Record<string, number>;
  const kpis = computeCycleKpis(await getReproductionDashboard(true));
  const shown = new Map(
    Object.entries(kpis.statusDistribution).map(([k, v]) => [k, Number(v)]),
  );
  return differences(
    shown,
    new Map(Object.entries(counts).map(([k, v]) => [k, Number(v)])),
    "cycles in status",
  );
}

const statusOfDays = (days: number) =>
  days < 0 ? "expired" : days <= 7 ? "danger" : days <= 30 ? "warning" : "ok";

async function documentProblems(
  session: OwnerSession,
  farm: string,
): Promise<string[]> {
  const due = JSON.parse(
    await session.query(
      `select coalesce(json_object_agg(d.id, public.iso_day(d.expiry_date) - public.farm_today(d.hacienda_id)), '{}')
       from public.documents d
       where d.hacienda_id = ${farmLiteral(farm)} and d.type = 'expirable' and public.iso_day(d.expiry_date) is not null`,
    ),
  ) as Record<string, number>;
  const problems: string[] = [];
  for (const doc of await loadDocuments()) {
    const days = doc.id === undefined ? undefined : due[doc.id];
    if (days === undefined) continue;
    const shown = getExpiryStatus(doc);
    if (shown !== statusOfDays(days))
      problems.push(
        `document "${doc.title}" (expires ${doc.expiry_date}): Documents says ${shown}, ${days} days ahead it is ${statusOfDays(days)}`,
      );
  }
  const expired = Object.values(due).filter((d) => d < 0).length;
  const expiring = Object.values(due).filter((d) => d >= 0 && d <= 30).length;
  const room = (await loadSituationRoomData()).alerts.documents_expiring;
  const roomExpired = Number(/^(\d+) vencido/.exec(room.meta)?.[1] ?? 0);
  if (room.count !== expired + expiring || roomExpired !== expired)
    problems.push(
      `Situation Room: ${room.count} documents, ${roomExpired} expired ("${room.meta}"); the rows give ${expired + expiring}, ${expired} expired`,
    );
  return problems;
}

/** Every figure of the areas that differs from its reckoning from the rows. */
export async function figureProblems(
  session: OwnerSession,
  user: TrackedUser,
  farm: string,
  records: FarmRecords,
  areas: readonly FigureArea[],
): Promise<string[]> {
  const problems: string[] = [];
  for (const area of areas) {
    user.takeAnswers();
    const found =
      area === "stock"
        ? await stockProblems(records)
        : area === "milk"
          ? await milkProblems(session, farm, records)
          : area === "loans"
            ? await loanProblems(session, farm)
            : area === "reproduction"
              ? await reproductionProblems(session, farm)
              : await documentProblems(session, farm);
    // Screens show a failed read as empty: a figure read that failed proves nothing either way.
    const failed = user
      .takeAnswers()
      .filter((a) => a.status === 0 || a.status >= 400);
    if (failed.length > 0)
      problems.push(
        `figure: the ${area} figures could not be read: ${failed.map((a) => `${a.method} ${a.path.split("?")[0]} → ${a.status} ${a.error?.message ?? ""}`).join("; ")}`,
      );
    else problems.push(...found.map((p) => `figure: ${p}`));
  }
  return problems;
}
