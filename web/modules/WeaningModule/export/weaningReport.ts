// The weaning report's rows, columns, counters and files, apart from the dialog that shows them.
import { buildFiltersSummary, rowsToHeaderRecords } from '@/reports/export/exportRecords';
import { columnsCsvRequest, type CsvRequest } from '@/reports/export/exportReportCsv';
import type { XlsxRequest } from '@/reports/export/workbook';
import type { ReportColumn, ReportMetaField, ReportStat } from '@/reports/reportTypes';
import { formatReportDate } from '@/reports/template/reportDates';
import { WEANING_STATUS_LABELS, type WeaningBoardEntry, type WeaningStatus } from '../services/weaningTypes';

export type WeaningReportRow = WeaningBoardEntry & {
  _idx: number;
  _last_weight?: number | null;
  _last_weight_date?: string | null;
};

export interface WeaningReportFilters {
  species: 'all' | 'vacuno' | 'bufalo';
  sex: 'all' | 'macho' | 'hembra';
  status: 'all' | WeaningStatus;
}

export const ALL_WEANING_FILTERS: WeaningReportFilters = { species: 'all', sex: 'all', status: 'all' };

export const WEANING_ADVANCED_COLUMN_KEYS = [
  'id',
  'birth_id',
  'child_animal_id',
  'mother_animal_id',
  'activity_id',
  'activity_task_id',
  'source',
  'condition',
  'birth_date_confidence',
];
export const WEANING_HIDDEN_COLUMN_KEYS = ['actual_weaning_date', 'notes', ...WEANING_ADVANCED_COLUMN_KEYS];

const orDash = (value: unknown) => (value == null || value === '' ? '-' : String(value));
const orLongDash = (value: unknown) => (value == null || value === '' ? '—' : String(value));
const reportDate = (value: unknown) => formatReportDate(value == null ? '' : String(value));

export function statusLabel(status: unknown): string {
  const text = String(status ?? '');
  return Object.prototype.hasOwnProperty.call(WEANING_STATUS_LABELS, text)
    ? WEANING_STATUS_LABELS[text as WeaningStatus]
    : text;
}

/** "Plazo": OK once weaned, else the days left ("3d"), "Hoy", or the days past ("-4d"). */
export function plazoText(daysUntilDue: unknown, status: unknown): string {
  if (status === 'completed') return 'OK';
  const days = Number(daysUntilDue ?? 0) || 0;
  if (days === 0) return 'Hoy';
  return days > 0 ? `${days}d` : `-${Math.abs(days)}d`;
}

export const WEANING_REPORT_COLUMNS: ReportColumn<WeaningReportRow>[] = [
  { header: '#', key: '_idx', width: '28px', align: 'center' },
  { header: 'Cria', key: 'child_code', width: '72px', bold: true },
  { header: 'Madre', key: 'mother_label', width: '72px', format: orDash },
  { header: 'Esp.', key: 'animal_type', width: '50px' },
  { header: 'Sexo', key: 'sex', width: '50px' },
  { header: 'Nac.', key: 'birth_date', width: '72px', format: reportDate },
  {
    header: 'Dias',
    key: 'days_since_birth',
    width: '42px',
    align: 'right',
    format: (v) => Number(v ?? 0) || 0,
  },
  { header: 'Destete', key: 'expected_weaning_date', width: '72px', format: reportDate },
  { header: 'Plazo', key: 'days_until_due', format: (v, row) => plazoText(v, row.status) },
  { header: 'Estado', key: 'status', format: statusLabel },
  {
    header: 'Destete Real',
    key: 'actual_weaning_date',
    width: '72px',
    format: (v) => (v ? formatReportDate(String(v)) : ''),
  },
  { header: 'Notas', key: 'notes', width: '140px', format: (v) => (v == null ? '' : String(v)) },
  { header: 'ID evento', key: 'id', width: '110px', format: orLongDash },
  { header: 'Birth ID', key: 'birth_id', width: '110px', format: orLongDash },
  { header: 'Animal UUID cría', key: 'child_animal_id', width: '110px', format: orLongDash },
  { header: 'Animal UUID madre', key: 'mother_animal_id', width: '110px', format: orLongDash },
  { header: 'Actividad ID', key: 'activity_id', width: '110px', format: orLongDash },
  { header: 'Actividad task ID', key: 'activity_task_id', width: '110px', format: orLongDash },
  { header: 'Origen', key: 'source', width: '70px', format: orLongDash },
  { header: 'Condición', key: 'condition', width: '90px', format: orLongDash },
  { header: 'Conf. nacimiento', key: 'birth_date_confidence', width: '90px', format: orLongDash },
];

export const LAST_WEIGHT_COLUMNS: ReportColumn<WeaningReportRow>[] = [
  {
    header: 'Últ. Peso',
    key: '_last_weight',
    width: '70px',
    align: 'right',
    format: (v) => (typeof v === 'number' && Number.isFinite(v) ? `${v} kg` : '—'),
  },
  {
    header: 'Fecha Peso',
    key: '_last_weight_date',
    width: '72px',
    format: (v) => (v ? formatReportDate(String(v)) : '—'),
  },
];

/** The row's key in the builder's selection: the event, or the calf and its birth day. */
export function weaningReportRowId(row: Pick<WeaningBoardEntry, 'id' | 'child_code' | 'birth_date'>): string {
  return row.id || `${row.child_code}::${row.birth_date}`;
}

/** The entries the dialog's own filters keep, numbered from 1. */
export function filterWeaningReportRows(
  entries: readonly WeaningBoardEntry[],
  filters: WeaningReportFilters,
): WeaningReportRow[] {
  return entries
    .filter(
      (e) =>
        (filters.species === 'all' ||
          e.animal_type === (filters.species === 'vacuno' ? 'Vacuno' : 'Bufalo')) &&
        (filters.sex === 'all' || e.sex === (filters.sex === 'macho' ? 'Macho' : 'Hembra')) &&
        (filters.status === 'all' || e.status === filters.status),
    )
    .map((e, i) => ({ ...e, _idx: i + 1 }));
}

export function weaningStats(rows: readonly Pick<WeaningBoardEntry, 'status'>[]): ReportStat[] {
  const count = (status: string) => rows.filter((r) => r.status === status).length;
  return [
    { label: 'Visibles', value: rows.length },
    { label: 'Vencidos', value: count('overdue') },
    { label: 'Por Revisar', value: count('due') },
    { label: 'Pendientes', value: count('pending') },
  ];
}

export const windowText = (dateFrom: string, dateTo: string) =>
  `${formatReportDate(dateFrom)} a ${formatReportDate(dateTo)}`;

const PRINTED_SPECIES = { all: 'Todas', vacuno: 'Vacuno', bufalo: 'Bufalo' } as const;
const PRINTED_SEX = { all: 'Todos', macho: 'Macho', hembra: 'Hembra' } as const;

/** The printed report's header: words, where the spreadsheet's summary keeps the raw values. */
export function weaningHeaderFields(
  farmName: string,
  dateFrom: string,
  dateTo: string,
  filters: WeaningReportFilters,
): ReportMetaField[] {
  return [
    { label: 'Fundo', value: farmName },
    { label: 'Ventana', value: windowText(dateFrom, dateTo) },
    { label: 'Especie', value: PRINTED_SPECIES[filters.species] },
    { label: 'Sexo', value: PRINTED_SEX[filters.sex] },
    { label: 'Estado', value: filters.status === 'all' ? 'Todos' : statusLabel(filters.status) },
  ];
}

export function weaningFiltersSummary(filters: WeaningReportFilters, mode: string, selected: number): string {
  return buildFiltersSummary([
    { label: 'Especie', value: filters.species === 'all' ? 'Todas' : filters.species },
    { label: 'Sexo', value: filters.sex === 'all' ? 'Todos' : filters.sex },
    { label: 'Estado', value: filters.status === 'all' ? 'Todos' : statusLabel(filters.status) },
    { label: 'Modo', value: mode === 'selected' ? `Selección (${selected})` : 'Todas filtradas' },
  ]);
}

export function weaningXlsxRequest(options: {
  rows: WeaningReportRow[];
  columns: ReportColumn<WeaningReportRow>[];
  farmName: string;
  filtersSummary: string;
  dateFrom: string;
  dateTo: string;
}): XlsxRequest {
  return {
    title: 'INFORME DE DESTETES',
    farmName: options.farmName,
    filtersSummary: options.filtersSummary,
    summaryColWidths: [24, 16],
    summaryRows: [
      [`Ventana: ${windowText(options.dateFrom, options.dateTo)}`],
      [],
      ['RESUMEN'],
      ...weaningStats(options.rows).map((s) => [s.label, s.value]),
    ],
    sheets: [{ name: 'Destetes', rows: rowsToHeaderRecords(options.rows, options.columns) }],
    filenameBase: 'destetes',
  };
}

export const weaningCsvRequest = (
  rows: WeaningReportRow[],
  columns: ReportColumn<WeaningReportRow>[],
): CsvRequest => columnsCsvRequest(rows, columns, 'destetes');
