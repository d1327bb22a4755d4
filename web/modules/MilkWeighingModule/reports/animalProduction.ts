// One animal's production: its weighings over a period, or its current lactation set against
// the previous one day in milk by day in milk.
import { buildFiltersSummary, rowsToHeaderRecords } from '@/reports/export/exportRecords';
import type { XlsxRequest } from '@/reports/export/workbook';
import type { ReportColumn, ReportMetaField, ReportStat } from '@/reports/reportTypes';
import {
  computeLactationMetrics,
  daysInMilk,
  formatSignedLiters,
  formatSignedPercent,
  subtractDays,
  type LactationMetrics,
} from '../services/milkStats';
import type { LactationPeriod, MilkWeighingRecord } from '../services/milkTypes';
import {
  calfWordOrDash,
  dateCell,
  fixedOrDash,
  isNumber,
  numberOr0,
  periodA,
  periodDash,
  textOrDash,
  textOrEmpty,
} from './milkReportText';

export type AnimalProductionMode = '30d' | '60d' | 'lactation' | 'custom' | 'compare';

export const ANIMAL_PRODUCTION_MODES: { key: AnimalProductionMode; label: string }[] = [
  { key: '30d', label: 'Últimos 30 días' },
  { key: '60d', label: 'Últimos 60 días' },
  { key: 'lactation', label: 'Lactancia actual completa' },
  { key: 'custom', label: 'Rango personalizado' },
  { key: 'compare', label: 'Comparativa lactancia actual vs anterior' },
];

export const modeLabel = (mode: AnimalProductionMode) =>
  ANIMAL_PRODUCTION_MODES.find((m) => m.key === mode)!.label;

export interface LactationComparisonPoint {
  dim: number;
  current_liters: number | null;
  previous_liters: number | null;
  delta_abs: number;
  delta_pct: number;
}

export type ProductionRow = MilkWeighingRecord & { animal_code: string; animal_name: string };
export type AnyProductionRow = ProductionRow | LactationComparisonPoint;

/** The active lactation with the latest calving, else the latest one; and the one before it. */
export function pickLactations(lactations: readonly LactationPeriod[]) {
  const latestFirst = [...lactations].sort((a, b) =>
    a.calving_date < b.calving_date ? 1 : a.calving_date > b.calving_date ? -1 : 0,
  );
  const current = latestFirst.find((l) => l.status === 'active') ?? latestFirst[0] ?? null;
  const previous = current ? (latestFirst.find((l) => l !== current) ?? null) : null;
  return { current, previous };
}

export function productionRange(
  mode: AnimalProductionMode,
  today: string,
  current: LactationPeriod | null,
  custom: { from: string; to: string },
): { from: string; to: string } {
  if (mode === '30d') return { from: subtractDays(today, 30), to: today };
  if (mode === '60d') return { from: subtractDays(today, 60), to: today };
  if (mode === 'custom') return custom;
  if (current) return { from: current.calving_date, to: current.dry_off_date || today };
  return { from: subtractDays(today, 30), to: today };
}

export function rangeRows(
  weighings: readonly MilkWeighingRecord[],
  range: { from: string; to: string },
  code: string,
  name: string,
): ProductionRow[] {
  return weighings
    .filter((w) => w.date >= range.from && w.date <= range.to)
    .map((w) => ({ ...w, animal_code: code, animal_name: name }));
}

/** Litres per day in milk of the two lactations, side by side; weighings of others are ignored. */
export function compareLactations(
  weighings: readonly MilkWeighingRecord[],
  current: LactationPeriod,
  previous: LactationPeriod,
): LactationComparisonPoint[] {
  const sums = new Map<number, { current: number | null; previous: number | null }>();
  for (const w of weighings) {
    const side =
      w.lactation_id === current.id ? 'current' : w.lactation_id === previous.id ? 'previous' : null;
    if (!side) continue;
    const lactation = side === 'current' ? current : previous;
    const dim = daysInMilk(lactation.calving_date, w.date);
    const point = sums.get(dim) ?? { current: null, previous: null };
    point[side] = (point[side] ?? 0) + numberOr0(w.total_liters);
    sums.set(dim, point);
  }
  return [...sums]
    .sort((a, b) => a[0] - b[0])
    .map(([dim, p]) => {
      const delta = (p.current ?? 0) - (p.previous ?? 0);
      return {
        dim,
        current_liters: p.current,
        previous_liters: p.previous,
        delta_abs: delta,
        delta_pct: p.previous !== null && p.previous > 0 ? delta / p.previous : 0,
      };
    });
}

export const PRODUCTION_COLUMNS: ReportColumn<AnyProductionRow>[] = [
  { header: 'Fecha', key: 'date', width: '90px', format: dateCell },
  { header: 'AM (L)', key: 'am_liters', width: '70px', align: 'right', format: fixedOrDash(1) },
  { header: 'PM (L)', key: 'pm_liters', width: '70px', align: 'right', format: fixedOrDash(1) },
  {
    header: 'Total (L)',
    key: 'total_liters',
    width: '80px',
    align: 'right',
    bold: true,
    format: fixedOrDash(1),
  },
  { header: 'Becerro', key: 'calf_size', width: '70px', format: calfWordOrDash },
  { header: 'Notas', key: 'notes', width: '180px', format: textOrEmpty },
  { header: 'ID pesaje', key: 'id', width: '110px', format: textOrDash },
  {
    header: 'Lactation ID',
    key: 'lactation_period_id',
    width: '110px',
    format: (_v, row) => textOrDash((row as ProductionRow).lactation_id),
  },
];

export const PRODUCTION_ADVANCED_KEYS = ['id', 'lactation_period_id'];

export const COMPARE_COLUMNS: ReportColumn<AnyProductionRow>[] = [
  { header: 'DEL', key: 'dim', width: '60px', align: 'right', format: (v) => numberOr0(v) },
  {
    header: 'Lactancia actual (L)',
    key: 'current_liters',
    width: '120px',
    align: 'right',
    bold: true,
    format: fixedOrDash(1),
  },
  {
    header: 'Lactancia anterior (L)',
    key: 'previous_liters',
    width: '120px',
    align: 'right',
    format: fixedOrDash(1),
  },
  {
    header: 'Δ Litros',
    key: 'delta_abs',
    width: '80px',
    align: 'right',
    bold: true,
    format: (v) => formatSignedLiters(numberOr0(v)),
  },
  {
    header: 'Δ %',
    key: 'delta_pct',
    width: '70px',
    align: 'right',
    format: (v) => formatSignedPercent(numberOr0(v)),
  },
];

export function productionRowId(row: AnyProductionRow): string {
  if ('dim' in row && !('date' in row)) return `dim-${row.dim}`;
  const w = row as ProductionRow;
  return w.id || `${w.animal_id}::${w.date}`;
}

/** The range modes' figures, over the kept rows; with lactation metrics, days in milk and persistence. */
export function rangeStats(rows: readonly ProductionRow[], metrics: LactationMetrics | null): ReportStat[] {
  const total = rows.reduce((acc, r) => acc + numberOr0(r.total_liters), 0);
  const days = new Set(rows.map((r) => r.date)).size;
  const peak = rows.reduce(
    (acc, r) => (isNumber(r.total_liters) && r.total_liters > acc ? r.total_liters : acc),
    0,
  );
  const stats: ReportStat[] = [
    { label: 'Registros', value: rows.length },
    { label: 'Días con datos', value: days },
    { label: 'Total Litros', value: total.toFixed(1), unit: 'L' },
    { label: 'Promedio diario', value: (days > 0 ? total / days : 0).toFixed(2), unit: 'L' },
    { label: 'Pico', value: peak.toFixed(1), unit: 'L' },
  ];
  if (metrics)
    stats.push(
      { label: 'DEL actual', value: `${metrics.dim}d` },
      { label: 'Persistencia', value: `${(metrics.persistence * 100).toFixed(1)}%` },
    );
  return stats;
}

export function compareStats(rows: readonly LactationComparisonPoint[]): ReportStat[] {
  const both = rows.filter((r) => r.current_liters !== null && r.previous_liters !== null);
  const sum = both.reduce((acc, r) => acc + r.delta_abs, 0);
  return [
    { label: 'DEL comparados', value: both.length },
    { label: 'Días mejor', value: both.filter((r) => r.delta_abs > 0).length },
    { label: 'Días peor', value: both.filter((r) => r.delta_abs < 0).length },
    { label: 'Δ Total', value: formatSignedLiters(sum), unit: 'L' },
    {
      label: 'Δ Promedio/día',
      value: formatSignedLiters(both.length > 0 ? sum / both.length : 0),
      unit: 'L',
    },
  ];
}

/** Lactation metrics of every range row against the current calving, when there is one. */
export const productionMetrics = (rows: readonly ProductionRow[], current: LactationPeriod | null) =>
  current ? computeLactationMetrics(rows, current.calving_date) : null;

/** "{code} · {name}", "—" for a missing code, no trailing separator without a name. */
export const animalLabel = (code: string, name: string) => `${code || '—'} · ${name}`.replace(/ · $/, '');

export function productionMeta(
  farmName: string,
  code: string,
  name: string,
  mode: AnimalProductionMode,
  range: { from: string; to: string },
): ReportMetaField[] {
  return [
    { label: 'Productor / Fundo', value: farmName },
    { label: 'Animal', value: animalLabel(code, name) },
    { label: 'Modo', value: modeLabel(mode) },
    { label: 'Período', value: periodDash(range.from, range.to) },
  ];
}

export const productionFiltersSummary = (
  code: string,
  mode: AnimalProductionMode,
  range: { from: string; to: string },
) =>
  buildFiltersSummary([
    { label: 'Animal', value: code },
    { label: 'Modo', value: modeLabel(mode) },
    { label: 'Periodo', value: periodA(range.from, range.to) },
  ]);

export const productionFileBase = (code: string, animalId: string) =>
  `produccion_${code || animalId.slice(0, 8)}`;

export function productionXlsxRequest(options: {
  rows: AnyProductionRow[];
  columns: ReportColumn<AnyProductionRow>[];
  farmName: string;
  filtersSummary: string;
  code: string;
  name: string;
  animalId: string;
  mode: AnimalProductionMode;
  range: { from: string; to: string };
}): XlsxRequest {
  return {
    title: 'INFORME DE PRODUCCIÓN POR ANIMAL',
    farmName: options.farmName,
    filtersSummary: options.filtersSummary,
    summaryColWidths: [28, 22],
    summaryRows: [
      ['RESUMEN'],
      ['Animal', animalLabel(options.code, options.name)],
      ['Modo', modeLabel(options.mode)],
      ['Periodo', periodA(options.range.from, options.range.to)],
      ['Registros', options.rows.length],
    ],
    sheets: [{ name: 'Detalle', rows: rowsToHeaderRecords(options.rows, options.columns) }],
    filenameBase: productionFileBase(options.code, options.animalId),
  };
}
