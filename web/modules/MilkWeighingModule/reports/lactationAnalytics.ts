// Every active lactation described by the shape of its production: peak, persistence, trend.
import { buildFiltersSummary, rowsToHeaderRecords } from '@/reports/export/exportRecords';
import type { XlsxRequest } from '@/reports/export/workbook';
import type { ReportColumn, ReportMetaField, ReportStat } from '@/reports/reportTypes';
import { trendDirection } from '@/core/trend';
import {
  computeLactationMetrics,
  lactationScratch,
  subtractDays,
  type AnalysedWeighing,
  type LactationMetrics,
} from '../services/milkStats';
import type { ActiveLactation } from '../services/milkTypes';
import {
  dateCell,
  distinctSorted,
  fixedOr0,
  isNumber,
  localeNumber,
  lotFilterWord,
  numberOr0,
  speciesFilterWord,
  speciesWord,
  textOrDash,
  textOrEmpty,
} from './milkReportText';

export interface AnalyticsFilters {
  species: string;
  lote: string;
  minDim: number;
  maxDim: number;
}

export const DEFAULT_ANALYTICS_FILTERS: AnalyticsFilters = {
  species: 'all',
  lote: 'all',
  minDim: 0,
  maxDim: 400,
};

/** The weighings the report needs: a year back from the tab's end, unless the tab already reaches it. */
export function analyticsSource(
  tabFrom: string,
  tabTo: string,
): { load: { from: string; to: string } | null } {
  const yearStart = subtractDays(tabTo, 365);
  return { load: yearStart < tabFrom ? { from: yearStart, to: tabTo } : null };
}

type AnalysedLactation = Pick<
  ActiveLactation,
  'animal_id' | 'animal_code' | 'animal_name' | 'species' | 'calving_date' | 'dry_off_date'
>;

/**
 * One row per active lactation that has weighings in its span. One pass hands each weighing, in
 * the order given, to the lactations of its animal whose span holds it.
 */
export function buildLactationRows(
  lactations: readonly AnalysedLactation[],
  weighings: readonly AnalysedWeighing[],
  upTo: string,
): LactationMetrics[] {
  const byAnimal = new Map<string, number[]>();
  const owned: AnalysedWeighing[][] = [];
  for (let i = 0; i < lactations.length; i += 1) {
    owned.push([]);
    const indexes = byAnimal.get(lactations[i].animal_id);
    if (indexes) indexes.push(i);
    else byAnimal.set(lactations[i].animal_id, [i]);
  }
  for (let k = 0; k < weighings.length; k += 1) {
    const w = weighings[k];
    if (w.date > upTo) continue;
    const indexes = byAnimal.get(w.animal_id);
    if (!indexes) continue;
    for (let j = 0; j < indexes.length; j += 1) {
      const l = lactations[indexes[j]];
      if (w.date >= l.calving_date && (!l.dry_off_date || w.date <= l.dry_off_date)) {
        owned[indexes[j]].push(w);
      }
    }
  }
  const rows: LactationMetrics[] = [];
  const scratch = lactationScratch();
  for (let i = 0; i < lactations.length; i += 1) {
    const l = lactations[i];
    const metrics = computeLactationMetrics(owned[i], l.calving_date, scratch);
    if (!metrics) continue;
    rows.push({
      ...metrics,
      animal_code: l.animal_code ?? '',
      animal_name: l.animal_name ?? '',
      species: l.species ?? '',
    });
  }
  return rows.sort((a, b) => b.total_liters - a.total_liters);
}

export function filterLactationRows(
  rows: readonly LactationMetrics[],
  f: AnalyticsFilters,
): LactationMetrics[] {
  return rows.filter(
    (r) =>
      (f.species === 'all' || r.species === f.species) &&
      (f.lote === 'all' || (r.lote ?? '') === f.lote) &&
      r.dim >= f.minDim &&
      r.dim <= f.maxDim,
  );
}

export const analyticsLotChoices = (rows: readonly LactationMetrics[]) =>
  distinctSorted(rows.map((r) => r.lote));

/** A bound typed in a number field: empty or unreadable counts as 0. */
export const readBound = (text: string): number => {
  const n = Number(text);
  return text.trim() !== '' && Number.isFinite(n) ? Math.max(0, n) : 0;
};

export const LACTATION_COLUMNS: ReportColumn<LactationMetrics>[] = [
  { header: 'Código', key: 'animal_code', width: '70px', format: textOrEmpty },
  { header: 'Animal', key: 'animal_name', width: '110px', format: textOrEmpty },
  { header: 'Especie', key: 'species', width: '60px', format: speciesWord },
  { header: 'Lote', key: 'lote', width: '70px', format: textOrDash },
  { header: 'Parto', key: 'calving_date', width: '70px', format: dateCell },
  { header: 'DEL', key: 'dim', width: '50px', align: 'right', format: (v) => `${numberOr0(v)}d` },
  { header: 'Pesajes', key: 'records', width: '60px', align: 'right', format: (v) => numberOr0(v) },
  {
    header: 'Total (L)',
    key: 'total_liters',
    width: '80px',
    align: 'right',
    bold: true,
    format: fixedOr0(1),
  },
  { header: 'Prom. diario', key: 'avg_daily', width: '80px', align: 'right', format: fixedOr0(2) },
  { header: 'Mediana', key: 'median_daily', width: '70px', align: 'right', format: fixedOr0(2) },
  { header: 'Pico (L)', key: 'peak_liters', width: '70px', align: 'right', bold: true, format: fixedOr0(1) },
  { header: 'Fecha pico', key: 'peak_date', width: '80px', format: dateCell },
  { header: 'Último', key: 'last_date', width: '80px', format: dateCell },
  {
    header: 'Persistencia',
    key: 'persistence',
    width: '90px',
    align: 'right',
    format: (v) => (isNumber(v) && v > 0 ? `${(v * 100).toFixed(1)}%` : '—'),
  },
  {
    header: 'Tendencia (L/d)',
    key: 'slope',
    width: '90px',
    align: 'right',
    format: trendCell,
  },
  { header: 'Animal ID', key: 'animal_id', width: '110px', format: textOrDash },
  {
    header: 'Pico/Prom',
    key: '_peak_avg_ratio',
    width: '70px',
    align: 'right',
    format: (_v, row) => {
      const peak = numberOr0(row.peak_liters);
      const avg = numberOr0(row.avg_daily);
      return peak === 0 || avg === 0 ? '—' : (peak / avg).toFixed(2);
    },
  },
];

/** "+" before a rising trend, "0.000" for a steady one, "—" for none. */
function trendCell(value: unknown): string {
  const direction = isNumber(value) ? trendDirection(value) : null;
  if (direction === null) return '—';
  if (direction === 'steady') return (0).toFixed(3);
  return `${direction === 'rising' ? '+' : ''}${(value as number).toFixed(3)}`;
}

export const LACTATION_ADVANCED_KEYS = ['animal_id', '_peak_avg_ratio'];
export const LACTATION_HIDDEN_KEYS = ['median_daily', 'peak_date', ...LACTATION_ADVANCED_KEYS];
export const lactationRowId = (row: Pick<LactationMetrics, 'animal_id' | 'calving_date'>) =>
  `${row.animal_id}::${row.calving_date}`;

export function lactationFigures(rows: readonly LactationMetrics[]) {
  const n = rows.length;
  const total = rows.reduce((acc, r) => acc + r.total_liters, 0);
  const meanDaily = n > 0 ? rows.reduce((acc, r) => acc + r.avg_daily, 0) / n : 0;
  const meanPersistence = n > 0 ? rows.reduce((acc, r) => acc + r.persistence, 0) / n : 0;
  const falling = rows.filter((r) => trendDirection(r.slope) === 'falling').length;
  return { total, meanDaily, meanPersistence, falling };
}

const persistenceText = (fraction: number) => `${(fraction * 100).toFixed(1)}%`;

export function lactationStats(rows: readonly LactationMetrics[]): ReportStat[] {
  const f = lactationFigures(rows);
  return [
    { label: 'Lactancias', value: rows.length },
    { label: 'Total Litros', value: localeNumber(Math.round(f.total), 0), unit: 'L' },
    { label: 'Promedio diario', value: f.meanDaily.toFixed(2), unit: 'L' },
    { label: 'Persistencia media', value: persistenceText(f.meanPersistence) },
    { label: 'Tendencia neg.', value: f.falling },
  ];
}

export function lactationMeta(farmName: string, f: AnalyticsFilters): ReportMetaField[] {
  return [
    { label: 'Productor / Fundo', value: farmName },
    { label: 'Especie', value: speciesFilterWord(f.species) },
    { label: 'Lote', value: lotFilterWord(f.lote) },
    { label: 'DEL', value: `${f.minDim} – ${f.maxDim} días` },
  ];
}

export const lactationFiltersSummary = (f: AnalyticsFilters) =>
  buildFiltersSummary([
    { label: 'Especie', value: f.species === 'all' ? 'Todas' : f.species },
    { label: 'Lote', value: lotFilterWord(f.lote) },
    { label: 'DEL', value: `${f.minDim}-${f.maxDim}d` },
  ]);

export const LACTATION_FILE_BASE = 'analisis_lactancia';

export function lactationXlsxRequest(options: {
  rows: LactationMetrics[];
  columns: ReportColumn<LactationMetrics>[];
  farmName: string;
  filtersSummary: string;
}): XlsxRequest {
  const f = lactationFigures(options.rows);
  return {
    title: 'INFORME ANALÍTICO DE LACTANCIAS',
    farmName: options.farmName,
    filtersSummary: options.filtersSummary,
    summaryColWidths: [28, 22],
    summaryRows: [
      ['RESUMEN'],
      ['Lactancias analizadas', options.rows.length],
      ['Total Litros', f.total.toFixed(1)],
      ['Promedio diario (L)', f.meanDaily.toFixed(2)],
      ['Persistencia media', persistenceText(f.meanPersistence)],
      ['Animales con tendencia negativa', f.falling],
    ],
    sheets: [{ name: 'Lactancias', rows: rowsToHeaderRecords(options.rows, options.columns) }],
    filenameBase: LACTATION_FILE_BASE,
  };
}
