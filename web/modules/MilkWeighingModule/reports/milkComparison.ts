// Per animal: day A against day B, or the last N days against the N days before them.
import { buildFiltersSummary, rowsToHeaderRecords } from '@/reports/export/exportRecords';
import type { XlsxRequest } from '@/reports/export/workbook';
import type { ReportColumn, ReportMetaField, ReportStat } from '@/reports/reportTypes';
import { formatReportDate } from '@/reports/template/reportDates';
import {
  computeStats,
  formatSignedLiters,
  formatSignedPercent,
  subtractDays,
  type AnalysedWeighing,
} from '../services/milkStats';
import {
  fixedOr0,
  lotFilterWord,
  numberOr0,
  speciesFilterWord,
  speciesWord,
  textOrDash,
  textOrEmpty,
} from './milkReportText';

export type ComparisonMode = 'dates' | 'windows';

export interface DateComparisonRow {
  animal_id: string;
  animal_code: string;
  animal_name: string;
  species: string;
  lote: string | null;
  from_liters: number;
  to_liters: number;
  delta_abs: number;
  delta_pct: number;
  both_present: boolean;
}

export interface WindowComparisonRow {
  animal_id: string;
  animal_code: string;
  animal_name: string;
  species: string;
  lote: string | null;
  current_avg: number;
  current_days: number;
  prior_avg: number;
  prior_days: number;
  delta_abs: number;
  delta_pct: number;
}

export type ComparisonRow = DateComparisonRow | WindowComparisonRow;

const byDeltaAscending = <T extends { delta_abs: number }>(rows: T[]) =>
  // A stable sort: equal deltas keep their order.
  rows.sort((a, b) => a.delta_abs - b.delta_abs);

/** Day A is always the "from" side; a weighing of a day A equal to day B counts on A only. */
export function compareMilkDates(
  weighings: readonly AnalysedWeighing[],
  dayA: string,
  dayB: string,
): DateComparisonRow[] {
  const onA = new Map<string, AnalysedWeighing>();
  const onB = new Map<string, AnalysedWeighing>();
  for (const w of weighings) {
    if (w.date === dayA) onA.set(w.animal_id, w);
    else if (w.date === dayB) onB.set(w.animal_id, w);
  }
  const animals = [...onA.keys(), ...[...onB.keys()].filter((id) => !onA.has(id))];
  const rows = animals.map((id): DateComparisonRow => {
    const a = onA.get(id);
    const b = onB.get(id);
    const first = a ?? b!;
    const from = numberOr0(a?.total_liters);
    const to = numberOr0(b?.total_liters);
    const delta = to - from;
    return {
      animal_id: id,
      animal_code: first.animal_code ?? '',
      animal_name: first.animal_name ?? '',
      species: (a?.animal_species ?? b?.animal_species) || '',
      lote: (a?.animal_lote ?? b?.animal_lote) || null,
      from_liters: from,
      to_liters: to,
      delta_abs: delta,
      delta_pct: from > 0 ? delta / from : 0,
      both_present: Boolean(a && b),
    };
  });
  return byDeltaAscending(rows);
}

/** Bounds inclusive, yyyy-mm-dd compared as text. */
export function compareMilkWindows(
  weighings: readonly AnalysedWeighing[],
  currentFrom: string,
  currentTo: string,
  priorFrom: string,
  priorTo: string,
): WindowComparisonRow[] {
  const byAnimal = new Map<string, AnalysedWeighing[]>();
  for (const w of weighings) {
    const list = byAnimal.get(w.animal_id);
    if (list) list.push(w);
    else byAnimal.set(w.animal_id, [w]);
  }
  const rows: WindowComparisonRow[] = [];
  for (const [id, list] of byAnimal) {
    const current = list.filter((w) => w.date >= currentFrom && w.date <= currentTo);
    const prior = list.filter((w) => w.date >= priorFrom && w.date <= priorTo);
    if (current.length === 0 && prior.length === 0) continue;
    const first = current[0] ?? prior[0];
    const c = computeStats(current.map((w) => numberOr0(w.total_liters)));
    const p = computeStats(prior.map((w) => numberOr0(w.total_liters)));
    const delta = c.mean - p.mean;
    rows.push({
      animal_id: id,
      animal_code: first.animal_code ?? '',
      animal_name: first.animal_name ?? '',
      species: first.animal_species ?? '',
      lote: first.animal_lote ?? null,
      current_avg: c.mean,
      current_days: current.length,
      prior_avg: p.mean,
      prior_days: prior.length,
      delta_abs: delta,
      delta_pct: p.mean > 0 ? delta / p.mean : 0,
    });
  }
  return byDeltaAscending(rows);
}

export const WINDOW_SIZES = [3, 7, 14, 30] as const;

/** The current window ends on E and spans N days; the prior one the N days before it. */
export function comparisonWindows(size: number, end: string) {
  return {
    current: { from: subtractDays(end, size - 1), to: end },
    prior: { from: subtractDays(end, 2 * size - 1), to: subtractDays(end, size) },
  };
}

export interface ComparisonSetup {
  mode: ComparisonMode;
  dayA: string;
  dayB: string;
  size: number;
  end: string;
}

/** The dates the comparison needs weighings for. */
export function comparisonDataRange(s: ComparisonSetup): { from: string; to: string } {
  if (s.mode === 'dates')
    return s.dayA <= s.dayB ? { from: s.dayA, to: s.dayB } : { from: s.dayB, to: s.dayA };
  return { from: subtractDays(s.end, 2 * s.size), to: s.end };
}

/** Whether the tab's own weighings already cover a range. */
export const insideRange = (range: { from: string; to: string }, tabFrom: string, tabTo: string) =>
  range.from >= tabFrom && range.to <= tabTo;

export function comparisonRows(weighings: readonly AnalysedWeighing[], s: ComparisonSetup): ComparisonRow[] {
  if (s.mode === 'dates') return compareMilkDates(weighings, s.dayA, s.dayB);
  const { current, prior } = comparisonWindows(s.size, s.end);
  return compareMilkWindows(weighings, current.from, current.to, prior.from, prior.to);
}

export interface SpeciesLotFilters {
  species: string;
  lote: string;
}

export const filterWeighings = (weighings: readonly AnalysedWeighing[], f: SpeciesLotFilters) =>
  weighings.filter(
    (w) =>
      (f.species === 'all' || w.animal_species === f.species) &&
      (f.lote === 'all' || (w.animal_lote ?? '') === f.lote),
  );

const signedLiters = (v: unknown) => formatSignedLiters(numberOr0(v));
const signedPercent = (v: unknown) => formatSignedPercent(numberOr0(v));

const identityColumns = <Row>(): ReportColumn<Row>[] => [
  { header: 'Código', key: 'animal_code', width: '70px', format: textOrEmpty },
  { header: 'Animal', key: 'animal_name', width: '110px', format: textOrEmpty },
  { header: 'Especie', key: 'species', width: '60px', format: speciesWord },
  { header: 'Lote', key: 'lote', width: '80px', format: textOrDash },
];

const animalIdColumn = <Row>(): ReportColumn<Row> => ({
  header: 'Animal ID',
  key: 'animal_id',
  width: '110px',
  format: textOrDash,
});

export const DATE_COMPARISON_COLUMNS: ReportColumn<ComparisonRow>[] = [
  ...identityColumns<ComparisonRow>(),
  { header: 'Fecha A (L)', key: 'from_liters', width: '80px', align: 'right', format: fixedOr0(1) },
  { header: 'Fecha B (L)', key: 'to_liters', width: '80px', align: 'right', format: fixedOr0(1) },
  { header: 'Δ Litros', key: 'delta_abs', width: '70px', align: 'right', bold: true, format: signedLiters },
  { header: 'Δ %', key: 'delta_pct', width: '60px', align: 'right', bold: true, format: signedPercent },
  { header: 'Ambas', key: 'both_present', width: '60px', align: 'center', format: (v) => (v ? '✓' : '—') },
  animalIdColumn<ComparisonRow>(),
];

export const WINDOW_COMPARISON_COLUMNS: ReportColumn<ComparisonRow>[] = [
  ...identityColumns<ComparisonRow>(),
  { header: 'Prom. actual (L)', key: 'current_avg', width: '90px', align: 'right', format: fixedOr0(2) },
  { header: 'Días actual', key: 'current_days', width: '70px', align: 'right', format: (v) => numberOr0(v) },
  { header: 'Prom. anterior (L)', key: 'prior_avg', width: '90px', align: 'right', format: fixedOr0(2) },
  { header: 'Días anterior', key: 'prior_days', width: '70px', align: 'right', format: (v) => numberOr0(v) },
  { header: 'Δ Prom.', key: 'delta_abs', width: '70px', align: 'right', bold: true, format: signedLiters },
  { header: 'Δ %', key: 'delta_pct', width: '60px', align: 'right', bold: true, format: signedPercent },
  animalIdColumn<ComparisonRow>(),
];

export const COMPARISON_ADVANCED_KEYS = ['animal_id'];
export const comparisonRowId = (row: Pick<ComparisonRow, 'animal_id'>) => row.animal_id;

export function comparisonFigures(rows: readonly ComparisonRow[]) {
  const improved = rows.filter((r) => r.delta_abs > 0).length;
  const dropped = rows.filter((r) => r.delta_abs < 0).length;
  const sum = rows.reduce((acc, r) => acc + r.delta_abs, 0);
  return { improved, dropped, sum, mean: rows.length > 0 ? sum / rows.length : 0 };
}

export function comparisonStats(rows: readonly ComparisonRow[], mode: ComparisonMode): ReportStat[] {
  const f = comparisonFigures(rows);
  return [
    { label: 'Animales comparados', value: rows.length },
    { label: 'Mejoraron', value: f.improved },
    { label: 'Cayeron', value: f.dropped },
    {
      label: mode === 'dates' ? 'Δ Total Litros' : 'Δ Promedio total',
      value: formatSignedLiters(f.sum),
      unit: 'L',
    },
    { label: 'Δ Promedio', value: formatSignedLiters(f.mean), unit: 'L' },
  ];
}

export const comparisonPeriod = (s: ComparisonSetup) =>
  s.mode === 'dates'
    ? `${formatReportDate(s.dayA)} → ${formatReportDate(s.dayB)}`
    : `Últimos ${s.size}d hasta ${formatReportDate(s.end)} vs ${s.size}d previos`;

const modeWord = (mode: ComparisonMode) =>
  mode === 'dates' ? 'Día A vs Día B' : 'Ventana actual vs anterior';

export function comparisonMeta(
  farmName: string,
  s: ComparisonSetup,
  f: SpeciesLotFilters,
): ReportMetaField[] {
  return [
    { label: 'Productor / Fundo', value: farmName },
    { label: 'Modo', value: modeWord(s.mode) },
    { label: 'Período', value: comparisonPeriod(s) },
    { label: 'Lote', value: lotFilterWord(f.lote) },
    { label: 'Especie', value: speciesFilterWord(f.species) },
  ];
}

export const comparisonFiltersSummary = (s: ComparisonSetup, f: SpeciesLotFilters) =>
  buildFiltersSummary([
    { label: 'Modo', value: s.mode === 'dates' ? 'Fechas' : 'Ventanas' },
    { label: 'Periodo', value: comparisonPeriod(s) },
    { label: 'Lote', value: lotFilterWord(f.lote) },
    { label: 'Especie', value: f.species === 'all' ? 'Todas' : f.species },
  ]);

export const comparisonFooter = (s: ComparisonSetup) =>
  `Comparativa ${s.mode === 'dates' ? 'fechas' : 'ventanas'} — ${comparisonPeriod(s)}`;

export const COMPARISON_FILE_BASE = 'comparativa_lecheria';

export function comparisonXlsxRequest(options: {
  rows: ComparisonRow[];
  columns: ReportColumn<ComparisonRow>[];
  farmName: string;
  filtersSummary: string;
  setup: ComparisonSetup;
}): XlsxRequest {
  const f = comparisonFigures(options.rows);
  return {
    title: 'INFORME COMPARATIVO DE PRODUCCIÓN LECHERA',
    farmName: options.farmName,
    filtersSummary: options.filtersSummary,
    summaryColWidths: [28, 22],
    summaryRows: [
      ['RESUMEN'],
      ['Animales comparados', options.rows.length],
      ['Mejoraron', f.improved],
      ['Cayeron', f.dropped],
      ['Δ Total / Promedio', f.sum.toFixed(2)],
      ['Δ Promedio por animal', f.mean.toFixed(2)],
      ['Modo', modeWord(options.setup.mode)],
      ['Periodo', comparisonPeriod(options.setup)],
    ],
    sheets: [{ name: 'Comparativa', rows: rowsToHeaderRecords(options.rows, options.columns) }],
    filenameBase: COMPARISON_FILE_BASE,
  };
}
