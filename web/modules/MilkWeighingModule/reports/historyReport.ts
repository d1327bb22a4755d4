// The history report: the tab's weighings as they are, filtered by lot and calf size.
import { buildFiltersSummary, rowsToHeaderRecords } from '@/reports/export/exportRecords';
import type { XlsxRequest } from '@/reports/export/workbook';
import type { ReportColumn, ReportMetaField, ReportStat } from '@/reports/reportTypes';
import { calfSizeLabel, type MilkRangeRecord } from '../services/milkTypes';
import {
  calfWordOrDash,
  dateCell,
  dateOrDash,
  distinctSorted,
  fixedOrDash,
  localeNumber,
  lotFilterWord,
  numberOr0,
  periodA,
  periodDash,
  speciesWord,
  textOrDash,
  textOrEmpty,
} from './milkReportText';

export interface HistoryFilters {
  lote: string;
  calfSize: string;
}

export const ALL_HISTORY_FILTERS: HistoryFilters = { lote: 'all', calfSize: 'all' };

// The filter writes "Sin becerro"; the cells keep CALF_SIZE_LABELS' "Sin Becerro".
export const HISTORY_CALF_CHOICES: [string, string][] = [
  ['all', 'Becerro: Todos'],
  ['pequeno', 'Pequeño'],
  ['mediano', 'Mediano'],
  ['grande', 'Grande'],
  ['sin_becerro', 'Sin becerro'],
];

const liters1 = fixedOrDash(1);

export const HISTORY_COLUMNS: ReportColumn<MilkRangeRecord>[] = [
  { header: 'Fecha', key: 'date', width: '70px', format: dateCell },
  { header: 'Código', key: 'animal_code', width: '70px', format: textOrEmpty },
  { header: 'Animal', key: 'animal_name', width: '110px', format: textOrEmpty },
  { header: 'Especie', key: 'animal_species', width: '60px', format: speciesWord },
  { header: 'Lote', key: 'animal_lote', width: '80px', format: textOrDash },
  { header: 'AM (L)', key: 'am_liters', width: '60px', align: 'right', format: liters1 },
  { header: 'PM (L)', key: 'pm_liters', width: '60px', align: 'right', format: liters1 },
  { header: 'Total (L)', key: 'total_liters', width: '70px', align: 'right', bold: true, format: liters1 },
  { header: 'Becerro', key: 'calf_size', width: '70px', format: calfWordOrDash },
  { header: 'Notas', key: 'notes', width: '140px', format: textOrEmpty },
  { header: 'ID pesaje', key: 'id', width: '110px', format: textOrDash },
  { header: 'Animal ID', key: 'animal_id', width: '110px', format: textOrDash },
  {
    header: 'Lactation ID',
    key: 'lactation_period_id',
    width: '110px',
    format: (_v, row) => textOrDash(row.lactation_id),
  },
  { header: 'Fecha parto', key: 'calving_date', width: '80px', format: dateOrDash },
];

export const HISTORY_ADVANCED_KEYS = ['id', 'animal_id', 'lactation_period_id', 'calving_date'];
export const HISTORY_HIDDEN_KEYS = ['notes', ...HISTORY_ADVANCED_KEYS];

export const historyRowId = (row: Pick<MilkRangeRecord, 'id' | 'animal_id' | 'date'>) =>
  row.id || `${row.animal_id}::${row.date}`;

export const historyLotChoices = (records: readonly MilkRangeRecord[]) =>
  distinctSorted(records.map((r) => r.animal_lote));

export function filterHistory(records: readonly MilkRangeRecord[], f: HistoryFilters): MilkRangeRecord[] {
  return records.filter(
    (r) =>
      (f.calfSize === 'all' || r.calf_size === f.calfSize) &&
      (f.lote === 'all' || (r.animal_lote ?? '') === f.lote),
  );
}

export function historyTotals(rows: readonly MilkRangeRecord[]) {
  const total = rows.reduce((acc, r) => acc + numberOr0(r.total_liters), 0);
  const days = new Set(rows.map((r) => r.date)).size;
  const animals = new Set(rows.map((r) => r.animal_id)).size;
  return { total, days, animals };
}

export function historyStats(rows: readonly MilkRangeRecord[]): ReportStat[] {
  const { total, days, animals } = historyTotals(rows);
  return [
    { label: 'Registros', value: rows.length },
    { label: 'Animales', value: animals },
    { label: 'Días con datos', value: days },
    { label: 'Total Litros', value: localeNumber(total, 1), unit: 'L' },
    { label: 'Promedio diario', value: days > 0 ? (total / days).toFixed(1) : '0', unit: 'L' },
  ];
}

const calfWord = (value: string) => (value === 'all' ? 'Todos' : calfSizeLabel(value));

export function historyMeta(
  farmName: string,
  from: string,
  to: string,
  f: HistoryFilters,
): ReportMetaField[] {
  return [
    { label: 'Productor / Fundo', value: farmName },
    { label: 'Período', value: periodDash(from, to) },
    { label: 'Lote', value: lotFilterWord(f.lote) },
    { label: 'Becerro', value: calfWord(f.calfSize) },
  ];
}

export const historyFiltersSummary = (from: string, to: string, f: HistoryFilters) =>
  buildFiltersSummary([
    { label: 'Periodo', value: periodA(from, to) },
    { label: 'Lote', value: lotFilterWord(f.lote) },
    { label: 'Becerro', value: calfWord(f.calfSize) },
  ]);

export const HISTORY_FILE_BASE = 'historico_lecheria';

export function historyXlsxRequest(options: {
  rows: MilkRangeRecord[];
  columns: ReportColumn<MilkRangeRecord>[];
  farmName: string;
  filtersSummary: string;
}): XlsxRequest {
  const { total, days, animals } = historyTotals(options.rows);
  return {
    title: 'INFORME DE HISTÓRICO LECHERO',
    farmName: options.farmName,
    filtersSummary: options.filtersSummary,
    summaryColWidths: [24, 22],
    summaryRows: [
      ['RESUMEN'],
      ['Registros', options.rows.length],
      ['Animales', animals],
      ['Días con datos', days],
      ['Total Litros', total.toFixed(1)],
      ['Promedio diario (L)', days > 0 ? (total / days).toFixed(2) : '0'],
    ],
    sheets: [{ name: 'Pesajes', rows: rowsToHeaderRecords(options.rows, options.columns) }],
    filenameBase: HISTORY_FILE_BASE,
  };
}
