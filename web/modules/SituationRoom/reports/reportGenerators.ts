// Each monthly section computed from the farm's current data, read afresh through the screens'
// services; all rows stay in memory, only the health table is cut.
import type { ReportColumn } from '@/reports';
import { loadExpenses, loadSales, EXPENSE_CATEGORIES } from '@/modules/SalesModule';
import { getPlanStatus, loadActiveTreatments, loadTreatments } from '@/modules/HealthModule';
import { computeCycleKpis, getReproductionDashboard } from '@/modules/ReproductionModule';
import { loadCebaAnimals } from '@/modules/CebaModule';
import { loadInventoryMovements } from '@/modules/InventoryModule';
import { farmClockDate } from '@/platform/bridge';
import { fetchAllRates } from '@/platform/rates';
import { missingRateReason, NO_FIGURE } from '@/platform/rates/missingRate';
import {
  REPORT_SECTION_PRESETS,
  type ReportCells,
  type ReportSection,
  type ReportSectionData,
} from './reportSections';
import {
  amount,
  bolivares,
  currentCop,
  currentP2P,
  dollars,
  fixedN,
  grouped,
  inMonth,
  isRate,
  known,
  monthStart,
  monthText,
  rateText,
  sortTime,
  sumKnown,
  type FetchedRates,
} from './reportRules';
import { failureText } from '@/ui/notices/failureText';

type Loaded<F extends (...args: never[]) => Promise<unknown>> = Awaited<ReturnType<F>>;

export interface ReportSources {
  sales: () => Promise<Loaded<typeof loadSales>>;
  expenses: () => Promise<Loaded<typeof loadExpenses>>;
  rates: () => Promise<FetchedRates>;
  treatments: () => Promise<Loaded<typeof loadTreatments>>;
  activeTreatments: () => Promise<{ estado?: string | null }[]>;
  reproduction: () => Promise<Loaded<typeof getReproductionDashboard>>;
  cebaAnimals: () => Promise<Loaded<typeof loadCebaAnimals>>;
  movements: () => Promise<Loaded<typeof loadInventoryMovements>>;
}

export const defaultReportSources: ReportSources = {
  sales: loadSales,
  expenses: loadExpenses,
  rates: () => fetchAllRates(),
  treatments: loadTreatments,
  activeTreatments: loadActiveTreatments as () => Promise<{ estado?: string | null }[]>,
  reproduction: () => getReproductionDashboard(true),
  cebaAnimals: loadCebaAnimals,
  movements: loadInventoryMovements,
};

const col = (
  header: string,
  key: string,
  width: string,
  align: 'left' | 'right' | 'center' = 'left',
  bold = false,
): ReportColumn<ReportCells> => ({ header, key, width, align, bold });

const section = (key: ReportSection, rest: Omit<ReportSectionData, 'filenameBase'>): ReportSectionData => ({
  filenameBase: REPORT_SECTION_PRESETS[key].filenameBase,
  ...rest,
});

type Sale = Loaded<typeof loadSales>[number];
const saleDate = (sale: Sale) => sale.fecha_cierre || sale.fecha_inicio;
const saleUsd = (sale: Sale) => amount(sale.litros) * amount(sale.precio_usd);
/** Bolívars at the sale's own parallel rate, else today's; none when neither is there. */
const saleBs = (sale: Sale, p2p: number) => {
  const rate = isRate(sale.tasa_p2p) ? sale.tasa_p2p : p2p;
  const usd = saleUsd(sale);
  return usd !== 0 && rate === 0 ? null : usd * rate;
};
// Either dollar rate stands in for the other: with neither, the official one is what lacks.
const NO_BS = missingRateReason('BCV');
const NO_COP = missingRateReason('COP');
const unknownStat = (label: string, reason: string) => ({ label, value: NO_FIGURE, unit: reason });

async function production(sources: ReportSources, now: Date): Promise<ReportSectionData> {
  const [sales, rates] = await Promise.all([sources.sales(), sources.rates()]);
  const p2p = currentP2P(rates);
  const start = monthStart(now);
  const month = sales.filter((s) => inMonth(saleDate(s), start));
  const liters = month.reduce((sum, s) => sum + amount(s.litros), 0);
  const usd = month.reduce((sum, s) => sum + saleUsd(s), 0);
  const bs = sumKnown(month, (s) => saleBs(s, p2p));
  const ordered = [...month].sort((a, b) => sortTime(a.fecha_inicio) - sortTime(b.fecha_inicio));
  return section('production', {
    title: `Informe de Produccion - ${monthText(now)}`,
    stats: [
      { label: 'Ventas del Mes', value: month.length },
      { label: 'Total Litros', value: grouped(liters, 3), unit: 'L' },
      { label: 'Ingreso USD', value: dollars(usd) },
      bs === null ? unknownStat('Total Bs P2P', NO_BS) : { label: 'Total Bs P2P', value: bolivares(bs) },
      { label: 'Precio Prom.', value: `$${fixedN(liters > 0 ? usd / liters : 0, 4)}`, unit: '/L' },
      { label: 'Tasa P2P', value: rateText(p2p), unit: 'Bs/$' },
    ],
    columns: [
      col('#', 'n', '30px', 'center'),
      col('Fecha', 'fecha', '80px'),
      col('Litros', 'litros', '72px', 'right', true),
      col('Precio USD/L', 'precio', '90px', 'right'),
      col('Total USD', 'usd', '90px', 'right', true),
      col('Total Bs', 'bs', '100px', 'right'),
    ],
    rows: ordered.map((s, i) => ({
      n: i + 1,
      fecha: saleDate(s),
      litros: grouped(amount(s.litros), 3),
      // A sale without a dollar price shows $0.0000, as its totals count it.
      precio: `$${fixedN(amount(s.precio_usd), 4)}`,
      usd: dollars(saleUsd(s)),
      bs: known(saleBs(s, p2p), bolivares),
    })),
    footerLabel: 'Informe Mensual de Produccion Lechera - USD base / Bs referencia P2P',
  });
}

async function health(sources: ReportSources, moment: Date): Promise<ReportSectionData> {
  const [treatments, active] = await Promise.all([
    sources.treatments(),
    // Treatments that could not be read are not zero treatments: the section fails instead.
    sources.activeTreatments(),
  ]);
  const pending = treatments.filter((t) => !t.validacion);
  // Overdue as the health plan and the dashboard have it: due before the farm's today, so a
  // dose due today is not yet overdue.
  const overdue = (t: (typeof treatments)[number]) => getPlanStatus(t, moment).key === 'Vencidos';
  const ordered = [...pending].sort((a, b) => sortTime(a.fecha_proxima) - sortTime(b.fecha_proxima));
  return section('health', {
    title: 'Informe Sanitario',
    stats: [
      { label: 'Protocolos Totales', value: treatments.length },
      { label: 'Aplicados', value: treatments.filter((t) => t.validacion).length },
      { label: 'Pendientes', value: pending.length },
      { label: 'Vencidos', value: pending.filter(overdue).length },
      { label: 'Tratamientos Activos', value: active.filter((a) => a.estado === 'activo').length },
    ],
    columns: [
      col('#', 'n', '30px', 'center'),
      col('Lote', 'lote', '80px', 'left', true),
      col('Tipo', 'tipo', '70px'),
      col('Medicamento', 'medicamento', '120px'),
      col('Proxima Fecha', 'fecha', '90px', 'right'),
      col('Estado', 'estado', '70px', 'left', true),
    ],
    rows: ordered.slice(0, 50).map((t, i) => ({
      n: i + 1,
      lote: t.lote ?? '',
      tipo: t.tipo ?? '',
      medicamento: t.medicamento ?? '',
      fecha: t.fecha_proxima ?? '',
      estado: overdue(t) ? 'VENCIDO' : 'Pendiente',
    })),
    footerLabel: 'Plan Sanitario - Protocolos Pendientes',
  });
}

async function reproduction(sources: ReportSources): Promise<ReportSectionData> {
  const items = await sources.reproduction();
  const kpis = computeCycleKpis(items);
  const open = items
    .filter((i) => i.cycle_status !== 'cerrada')
    .sort((a, b) => amount(b.open_days) - amount(a.open_days));
  return section('reproduction', {
    title: 'Informe Reproductivo',
    stats: [
      { label: 'Ciclos Totales', value: kpis.totalCycles },
      // Pregnant among the open cycles: not the dashboard's rate, which counts palpated females.
      { label: 'Tasa Prenez (ciclos activos)', value: `${fixedN(kpis.pregnancyRate, 1)}%` },
      { label: 'Dias Abiertos Prom.', value: fixedN(kpis.avgOpenDays, 0), unit: 'dias' },
      { label: 'Abiertas', value: kpis.openCount },
      { label: 'Repetidoras', value: kpis.repeaters?.length ?? 0 },
    ],
    columns: [
      col('#', 'n', '30px', 'center'),
      col('Animal', 'animal', '80px', 'left', true),
      col('Estado', 'estado', '90px'),
      col('Dias Abiertos', 'dias', '80px', 'right'),
      col('Ultimo Servicio', 'servicio', '90px'),
      col('Prenez', 'prenez', '80px'),
    ],
    rows: open.map((i, n) => ({
      n: n + 1,
      animal: i.mother_code,
      estado: i.cycle_status ?? '',
      dias: amount(i.open_days),
      servicio: i.last_service_date || '--',
      prenez: i.pregnancy_status ?? '',
    })),
    footerLabel: 'Estado Reproductivo del Hato',
  });
}

async function financial(sources: ReportSources, now: Date): Promise<ReportSectionData> {
  const [sales, expenses, rates] = await Promise.all([sources.sales(), sources.expenses(), sources.rates()]);
  const p2p = currentP2P(rates);
  const cop = currentCop(rates);
  const start = monthStart(now);
  const monthSales = sales.filter((s) => inMonth(saleDate(s), start));
  const monthExpenses = expenses.filter((e) => inMonth(e.date, start));
  // Pesos without a peso rate have no dollar value: the figures they enter are none.
  const expenseUsd = (e: (typeof expenses)[number]) => {
    if (isRate(e.amount_usd)) return e.amount_usd;
    const pesos = amount(e.amount_cop);
    return pesos === 0 ? 0 : cop > 0 ? pesos / cop : null;
  };
  const inBs = (usd: number | null) => (usd === null || (usd !== 0 && p2p === 0) ? null : usd * p2p);
  const both = (a: number | null, b: number | null, f: (a: number, b: number) => number) =>
    a === null || b === null ? null : f(a, b);
  const R = monthSales.reduce((sum, s) => sum + saleUsd(s), 0);
  const RB = sumKnown(monthSales, (s) => saleBs(s, p2p));
  const E = sumKnown(monthExpenses, expenseUsd);
  const EB = inBs(E);
  const N = both(R, E, (r, e) => r - e);
  const L = monthSales.reduce((sum, s) => sum + amount(s.litros), 0);
  const pct = (part: number | null, whole: number | null) =>
    known(
      both(part, whole, (p, w) => (w === 0 ? 0 : (p / w) * 100)),
      (share) => `${fixedN(share, 1)}%`,
    );
  const categoryRows = Object.entries(EXPENSE_CATEGORIES).flatMap(([key, { label, icon }]) => {
    const listed = monthExpenses.filter((e) => e.category === key);
    const T = sumKnown(listed, expenseUsd);
    if (T !== null && !(T > 0)) return [];
    const minus = T === null ? null : -T;
    return [
      {
        categoria: `${icon} ${label}`,
        usd: known(minus, (v) => dollars(v)),
        bs: known(inBs(minus), bolivares),
        pct: pct(T, E),
      },
    ];
  });
  return section('financial', {
    title: `Estado Financiero - ${monthText(now)}`,
    stats: [
      { label: 'Ingresos USD', value: dollars(R) },
      RB === null ? unknownStat('Total Bs P2P', NO_BS) : { label: 'Total Bs P2P', value: bolivares(RB) },
      E === null ? unknownStat('Egresos USD', NO_COP) : { label: 'Egresos USD', value: `-$${grouped(E, 2)}` },
      N === null
        ? unknownStat('Resultado USD', NO_COP)
        : { label: N >= 0 ? 'Ganancia USD' : 'Perdida USD', value: dollars(Math.abs(N)) },
      E === null
        ? unknownStat('Costo/Litro', NO_COP)
        : { label: 'Costo/Litro', value: dollars(L > 0 ? E / L : 0, 4), unit: 'USD' },
      { label: 'Tasa P2P', value: rateText(p2p), unit: 'Bs/$' },
    ],
    columns: [
      col('Categoria', 'categoria', '160px', 'left', true),
      col('Monto USD', 'usd', '100px', 'right'),
      col('Bs P2P', 'bs', '110px', 'right'),
      col('% del Total', 'pct', '80px', 'right'),
    ],
    rows: [
      { categoria: 'Ingresos - Ventas de leche', usd: dollars(R), bs: known(RB, bolivares), pct: pct(1, 1) },
      ...categoryRows,
      {
        categoria: 'Resultado Neto',
        usd: known(N, (v) => dollars(v)),
        bs: known(
          both(RB, EB, (r, e) => r - e),
          bolivares,
        ),
        pct: pct(N, R),
      },
    ],
    footerLabel: 'Estado de Resultados Mensual - USD base / Bs referencia P2P',
  });
}

const orNone = (value: number | null | undefined) =>
  typeof value === 'number' && Number.isFinite(value) ? value : null;

async function cebaTargets(sources: ReportSources): Promise<ReportSectionData> {
  const animals = (await sources.cebaAnimals()).filter((a) => a.status === 'activo');
  const listed = animals.map((a) => ({
    tag: a.tag_number ?? '',
    lote: a.current_lote || '—',
    weight: orNone(a.current_weight) ?? orNone(a.entry_weight) ?? 0,
    target: orNone(a.target_weight_kg),
    gain: orNone(a.projection?.recent_gdp) ?? orNone(a.gdp),
    days: orNone(a.projection?.days_to_target),
    date: a.projection?.estimated_target_date ?? null,
  }));
  listed.sort((a, b) => (a.days ?? Number.POSITIVE_INFINITY) - (b.days ?? Number.POSITIVE_INFINITY));
  const within = (low: number, high: number) =>
    listed.filter((a) => a.days !== null && a.days >= low && a.days <= high).length;
  return section('ceba_targets', {
    title: 'Animales en Ceba - Estado vs Peso Objetivo',
    stats: [
      { label: 'Animales activos', value: listed.length },
      { label: 'Con peso objetivo', value: listed.filter((a) => a.target !== null).length },
      { label: 'Listos para venta', value: within(0, 0) },
      { label: 'Próx. 30 días', value: within(1, 30) },
      { label: 'Próx. 31-60 días', value: within(31, 60) },
    ],
    columns: [
      col('Arete', 'arete', '90px', 'left', true),
      col('Lote', 'lote', '90px'),
      col('P. Actual (kg)', 'actual', '80px', 'right'),
      col('P. Objetivo (kg)', 'objetivo', '80px', 'right'),
      col('GDP (kg/d)', 'gdp', '70px', 'right'),
      col('Días a obj.', 'dias', '60px', 'right'),
      col('Fecha estimada', 'fecha', '90px'),
    ],
    rows: listed.map((a) => ({
      arete: a.tag,
      lote: a.lote,
      actual: fixedN(a.weight, 0),
      objetivo: a.target === null ? '—' : fixedN(a.target, 0),
      gdp: a.gain === null ? '—' : fixedN(a.gain, 3),
      dias: a.days === null ? '—' : a.days === 0 ? '✓' : a.days,
      fecha: a.date || '—',
    })),
    footerLabel: 'Proyecciones basadas en GDP reciente (últimos 2 pesajes)',
  });
}

const signed = (value: number) => (value >= 0 ? `+${value}` : String(value));

async function inventoryChanges(sources: ReportSources, now: Date): Promise<ReportSectionData> {
  const start = monthStart(now);
  const month = (await sources.movements()).filter((m) => inMonth(m.date, start));
  const zero = () => ({ entradas: 0, salidas: 0, nacimientos: 0, muertes: 0 });
  const totals = zero();
  const lotes = new Map<string, ReturnType<typeof zero>>();
  const FIELD: Record<string, keyof ReturnType<typeof zero>> = {
    Entrada: 'entradas',
    Salida: 'salidas',
    Nacimiento: 'nacimientos',
    Muerte: 'muertes',
  };
  for (const movement of month) {
    const lote = movement.lote || '(sin lote)';
    const sums = lotes.get(lote) ?? zero();
    lotes.set(lote, sums);
    const field = FIELD[movement.action];
    if (!field) continue;
    const quantity = amount(movement.quantity);
    sums[field] += quantity;
    totals[field] += quantity;
  }
  const net = (s: ReturnType<typeof zero>) => s.entradas + s.nacimientos - s.salidas - s.muertes;
  const rows = [...lotes].map(([lote, s]) => ({ lote, ...s, net: net(s) }));
  rows.sort((a, b) => b.net - a.net);
  return section('inventory_changes', {
    title: `Variaciones de Inventario - ${monthText(now)}`,
    stats: [
      { label: 'Movimientos del mes', value: month.length },
      { label: 'Entradas', value: totals.entradas },
      { label: 'Nacimientos', value: totals.nacimientos },
      { label: 'Salidas', value: totals.salidas },
      { label: 'Muertes', value: totals.muertes },
      { label: 'Variación neta', value: signed(net(totals)) },
    ],
    columns: [
      col('Lote', 'lote', '110px', 'left', true),
      col('Entradas', 'entradas', '70px', 'right'),
      col('Nacimientos', 'nacimientos', '80px', 'right'),
      col('Salidas', 'salidas', '70px', 'right'),
      col('Muertes', 'muertes', '70px', 'right'),
      col('Variación neta', 'neta', '90px', 'right', true),
    ],
    rows: rows.map((r) => ({
      lote: r.lote,
      entradas: r.entradas,
      nacimientos: r.nacimientos,
      salidas: r.salidas,
      muertes: r.muertes,
      neta: signed(r.net),
    })),
    footerLabel: 'Movimientos del mes en curso · entradas + nacimientos − salidas − muertes',
  });
}

/** One section of the monthly report, from the farm's data as it is now (on the farm's clock). */
export function generateReportSection(
  key: ReportSection,
  sources: ReportSources = defaultReportSources,
  moment: Date = new Date(),
): Promise<ReportSectionData> {
  const now = farmClockDate(moment);
  switch (key) {
    case 'production':
      return production(sources, now);
    case 'health':
      return health(sources, moment);
    case 'reproduction':
      return reproduction(sources);
    case 'financial':
      return financial(sources, now);
    case 'ceba_targets':
      return cebaTargets(sources);
    case 'inventory_changes':
      return inventoryChanges(sources, now);
  }
}

/** The text a failed generation shows: a raised error's own, else the generic one. */
export function generationErrorText(error: unknown): string {
  return failureText(error, 'Error al generar el informe');
}
