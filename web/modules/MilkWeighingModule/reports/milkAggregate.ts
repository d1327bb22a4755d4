// The weighings of the tab's range summed and described per species, lot or calf size.
import { buildFiltersSummary, rowsToHeaderRecords } from '@/reports/export/exportRecords';
import type { XlsxRequest } from '@/reports/export/workbook';
import type { ReportColumn, ReportMetaField, ReportStat } from '@/reports/reportTypes';
import { computeStats, type AnalysedWeighing } from '../services/milkStats';
import { CALF_SIZE_LABELS } from '../services/milkTypes';
import {
  fixedOr0,
  fixedOrDash,
  isNumber,
  localeNumber,
  numberOr0,
  periodA,
  periodDash,
  speciesFilterWord,
} from './milkReportText';
import { formatReportDate } from '@/reports/template/reportDates';

export type MilkGrouping = 'species' | 'lote' | 'calf_size';

export const MILK_GROUP_LABELS: Record<MilkGrouping, string> = {
  species: 'Por especie',
  lote: 'Por lote',
  calf_size: 'Por tamaño de becerro',
};

export interface MilkAggregateRow {
  group: string;
  animals: number;
  days_with_data: number;
  total_liters: number;
  avg_daily: number;
  median_daily: number;
  std_dev: number;
  peak: number;
  min: number;
  max: number;
}

function groupKey(w: AnalysedWeighing, grouping: string): string {
  switch (grouping) {
    case 'species':
      return w.animal_species ?? 'sin especie';
    case 'lote':
      return w.animal_lote ?? 'sin lote';
    case 'calf_size':
      return w.calf_size ?? 'sin becerro';
    default:
      return 'desconocido';
  }
}

export function aggregateWeighings(
  weighings: readonly AnalysedWeighing[],
  grouping: string,
): MilkAggregateRow[] {
  const groups = new Map<string, AnalysedWeighing[]>();
  for (const w of weighings) {
    const key = groupKey(w, grouping);
    const list = groups.get(key);
    if (list) list.push(w);
    else groups.set(key, [w]);
  }
  const rows = [...groups].map(([group, list]): MilkAggregateRow => {
    const stats = computeStats(list.map((w) => numberOr0(w.total_liters)));
    return {
      group,
      animals: new Set(list.map((w) => w.animal_id)).size,
      days_with_data: new Set(list.map((w) => w.date)).size,
      total_liters: stats.sum,
      avg_daily: stats.mean,
      median_daily: stats.median,
      std_dev: stats.stdDev,
      peak: stats.max,
      min: stats.min,
      max: stats.max,
    };
  });
  return rows.sort((a, b) => b.total_liters - a.total_liters);
}

/** The group key as the report prints it. */
export function groupLabel(key: string, grouping: MilkGrouping): string {
  if (grouping === 'species') return key === 'vacuno' ? 'Vacuno' : key === 'bufalo' ? 'Búfalo' : key;
  if (grouping === 'calf_size') return CALF_SIZE_LABELS.find((c) => c.value === key)?.label ?? key;
  return key;
}

export function labelledGroups(
  records: readonly AnalysedWeighing[],
  grouping: MilkGrouping,
  species: string,
): MilkAggregateRow[] {
  const narrowed = species === 'all' ? records : records.filter((r) => r.animal_species === species);
  return aggregateWeighings(narrowed, grouping).map((row) => ({
    ...row,
    group: groupLabel(row.group, grouping),
  }));
}

const count = (v: unknown) => numberOr0(v);

export const AGGREGATE_COLUMNS: ReportColumn<MilkAggregateRow>[] = [
  { header: 'Grupo', key: 'group', width: '110px', bold: true },
  { header: 'Animales', key: 'animals', width: '70px', align: 'right', format: count },
  { header: 'Días con datos', key: 'days_with_data', width: '90px', align: 'right', format: count },
  {
    header: 'Total Litros',
    key: 'total_liters',
    width: '90px',
    align: 'right',
    bold: true,
    format: fixedOr0(1),
  },
  { header: 'Prom. diario (L)', key: 'avg_daily', width: '90px', align: 'right', format: fixedOr0(2) },
  { header: 'Mediana (L)', key: 'median_daily', width: '80px', align: 'right', format: fixedOr0(2) },
  { header: 'σ (L)', key: 'std_dev', width: '60px', align: 'right', format: fixedOr0(2) },
  { header: 'Pico (L)', key: 'peak', width: '70px', align: 'right', format: fixedOr0(1) },
  { header: 'Min (L)', key: 'min', width: '60px', align: 'right', format: fixedOrDash(1) },
  { header: 'Max (L)', key: 'max', width: '60px', align: 'right', format: fixedOrDash(1) },
  {
    header: 'Coef. variación',
    key: '_cv',
    width: '80px',
    align: 'right',
    format: (_v, row) =>
      isNumber(row.std_dev) && isNumber(row.avg_daily) && row.std_dev !== 0 && row.avg_daily !== 0
        ? `${((row.std_dev / row.avg_daily) * 100).toFixed(1)}%`
        : '—',
  },
];

export const AGGREGATE_ADVANCED_KEYS = ['min', 'max', '_cv'];
export const aggregateRowId = (row: Pick<MilkAggregateRow, 'group'>) => row.group;

export function aggregateStats(rows: readonly MilkAggregateRow[], from: string, to: string): ReportStat[] {
  return [
    { label: 'Grupos', value: rows.length },
    { label: 'Total animales', value: rows.reduce((acc, r) => acc + r.animals, 0) },
    {
      label: 'Total Litros',
      value: localeNumber(
        rows.reduce((acc, r) => acc + r.total_liters, 0),
        1,
      ),
      unit: 'L',
    },
    { label: 'Periodo', value: `${formatReportDate(from)}–${formatReportDate(to)}` },
  ];
}

export function aggregateMeta(
  farmName: string,
  grouping: MilkGrouping,
  from: string,
  to: string,
  species: string,
): ReportMetaField[] {
  return [
    { label: 'Productor / Fundo', value: farmName },
    { label: 'Agrupador', value: MILK_GROUP_LABELS[grouping] },
    { label: 'Período', value: periodDash(from, to) },
    { label: 'Especie', value: speciesFilterWord(species) },
  ];
}

export const aggregateFiltersSummary = (grouping: MilkGrouping, from: string, to: string, species: string) =>
  buildFiltersSummary([
    { label: 'Agrupar', value: MILK_GROUP_LABELS[grouping] },
    { label: 'Periodo', value: periodA(from, to) },
    { label: 'Especie', value: species === 'all' ? 'Todas' : species },
  ]);

export const aggregateFooter = (grouping: MilkGrouping) =>
  `Resumen agregado ${MILK_GROUP_LABELS[grouping].toLowerCase()}`;

export const AGGREGATE_FILE_BASE = 'agregado_lecheria';

export function aggregateXlsxRequest(options: {
  rows: MilkAggregateRow[];
  columns: ReportColumn<MilkAggregateRow>[];
  farmName: string;
  filtersSummary: string;
  grouping: MilkGrouping;
}): XlsxRequest {
  const { rows } = options;
  return {
    title: 'INFORME AGREGADO DE PRODUCCIÓN LECHERA',
    farmName: options.farmName,
    filtersSummary: options.filtersSummary,
    summaryColWidths: [28, 22],
    summaryRows: [
      ['RESUMEN'],
      ['Agrupador', MILK_GROUP_LABELS[options.grouping]],
      ['Grupos', rows.length],
      ['Total animales', rows.reduce((acc, r) => acc + r.animals, 0)],
      ['Total Litros', rows.reduce((acc, r) => acc + r.total_liters, 0).toFixed(1)],
    ],
    sheets: [{ name: 'Agregado', rows: rowsToHeaderRecords(rows, options.columns) }],
    filenameBase: AGGREGATE_FILE_BASE,
  };
}
