// The reproduction report: its labels, columns, filters, counts and files, as pure functions.
import { columnsCsvRequest, type CsvRequest } from '@/reports/export/exportReportCsv';
import { buildFiltersSummary, rowsToHeaderRecords } from '@/reports/export/exportRecords';
import type { XlsxRequest } from '@/reports/export/workbook';
import type { ReportColumn, ReportMetaField, ReportStat, RowMode } from '@/reports/reportTypes';
import { formatReportDate, formatReportStamp } from '@/reports/template/reportDates';
import { addDays } from '@/platform/bridge/dates';
import { PREGNANCY_STATUS_LABELS, type ReproductionDashboardItem } from '../services/reproductionTypes';

export const REPRODUCTION_REPORT_MODULE_ID = 'reproduction';
const DASH = '—';

export type ReproductionReportRow = ReproductionDashboardItem & { _idx: number };

export const REPORT_CYCLE_LABELS: Record<string, [string, string, string]> = {
  postparto: ['Postparto', '#FEF3C7', '#92400E'],
  apta_servicio: ['Apta Servicio', '#DBEAFE', '#1E40AF'],
  en_celo: ['En Celo', '#FCE7F3', '#9D174D'],
  servida: ['Servida', '#EDE9FE', '#5B21B6'],
  chequeo_pendiente: ['Chequeo Pend.', '#FEF3C7', '#92400E'],
  prenada: ['Prenada', '#D1FAE5', '#065F46'],
  abierta: ['Abierta', '#FEE2E2', '#991B1B'],
  cerrada: ['Cerrada', '#F3F4F6', '#6B7280'],
};

/** Short label and pill colours of a cycle status; an unknown status shows as itself, in grey. */
export function cycleStatusPill(status: unknown): [string, string, string] {
  return REPORT_CYCLE_LABELS[String(status)] ?? [String(status ?? ''), '#F3F4F6', '#6B7280'];
}
export const cycleStatusLabel = (status: unknown) => cycleStatusPill(status)[0];

export function pregnancyLabel(status: unknown): string {
  return (PREGNANCY_STATUS_LABELS as Record<string, string>)[String(status)] ?? String(status ?? '');
}

const ACTION_LABELS: Record<string, string> = {
  vigilar_celo: 'Vigilar Celo',
  chequeo_prenez: 'Chequeo Prenez',
  confirmacion_prenez: 'Confirmacion',
  preparar_parto: 'Preparar Parto',
};
export const actionLabel = (action: unknown) => ACTION_LABELS[String(action)] ?? '-';

export const GESTATION_DAYS_BY_SPECIES: Record<string, number> = { vacuno: 283, bufalo: 310 };

export function isRepeaterCycle(item: Pick<ReproductionDashboardItem, 'total_services' | 'cycle_status'>) {
  return (
    (item.total_services ?? 0) >= 3 &&
    (item.cycle_status === 'abierta' || item.cycle_status === 'chequeo_pendiente')
  );
}

/** A pregnant cycle's conception day plus its species' gestation, on the calendar. */
export function estimatedCalvingDate(
  item: Pick<ReproductionDashboardItem, 'cycle_status' | 'conception_date' | 'species'>,
): string | null {
  if (item.cycle_status !== 'prenada' || !item.conception_date) return null;
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(item.conception_date);
  if (!match) return null;
  const days = GESTATION_DAYS_BY_SPECIES[item.species] ?? 283;
  return addDays(`${match[1]}-${match[2]}-${match[3]}`, days) || null;
}

const dateOrDash = (value: unknown) => (value ? formatReportDate(String(value)) : DASH);
const textOrDash = (value: unknown) =>
  value === null || value === undefined || value === '' ? DASH : String(value);
const numberOrZero = (value: unknown) => (typeof value === 'number' ? value : Number(value) || 0);

type Column = ReportColumn<ReproductionReportRow>;

export const REPRODUCTION_REPORT_COLUMNS: Column[] = [
  { key: '_idx', header: '#', width: '28px', align: 'center' },
  { key: 'mother_code', header: 'Madre', width: '80px', align: 'left', bold: true },
  { key: 'mother_name', header: 'Nombre', width: '100px', align: 'left', format: (v) => String(v ?? '') },
  {
    key: 'species',
    header: 'Esp.',
    width: '40px',
    align: 'left',
    format: (v) => (v === 'vacuno' ? 'Vac' : 'Buf'),
  },
  { key: 'cycle_status', header: 'Ciclo', width: '90px', align: 'left', format: cycleStatusLabel },
  { key: 'pregnancy_status', header: 'Preñez', width: '76px', align: 'left', format: pregnancyLabel },
  {
    key: 'calving_date',
    header: 'Parto',
    width: '72px',
    align: 'left',
    format: (v) => formatReportDate(v as string),
  },
  { key: 'open_days', header: 'D.Ab.', width: '46px', align: 'right', format: numberOrZero },
  { key: 'postpartum_days', header: 'D.PP', width: '46px', align: 'right', format: numberOrZero },
  {
    key: 'last_service_date',
    header: 'Servicio',
    width: '72px',
    align: 'left',
    format: (v) => formatReportDate(v as string),
  },
  {
    key: 'last_heat_date',
    header: 'Ult. Celo',
    width: '72px',
    align: 'left',
    format: (v) => formatReportDate(v as string),
  },
  { key: 'total_services', header: 'Servicios', width: '54px', align: 'right', format: numberOrZero },
  {
    key: '_is_repeater',
    header: 'Repetidora',
    width: '60px',
    align: 'center',
    format: (_v, row) => (isRepeaterCycle(row) ? 'Sí' : ''),
  },
  {
    key: '_estimated_due_date',
    header: 'Parto est.',
    width: '72px',
    align: 'left',
    format: (_v, row) => dateOrDash(estimatedCalvingDate(row)),
  },
  { key: 'next_reproduction_action', header: 'Accion', width: '90px', align: 'left', format: actionLabel },
  { key: 'notes', header: 'Notas', width: '140px', align: 'left', format: (v) => String(v ?? '') },
  { key: 'conception_date', header: 'Fecha Concepción', width: '76px', align: 'left', format: dateOrDash },
  { key: 'next_heat_due_date', header: 'Próx. celo', width: '76px', align: 'left', format: dateOrDash },
  { key: 'next_check_due_date', header: 'Próx. chequeo', width: '76px', align: 'left', format: dateOrDash },
  { key: 'last_check_date', header: 'Últ. chequeo', width: '76px', align: 'left', format: dateOrDash },
  { key: 'last_check_result', header: 'Resultado chequeo', width: '90px', align: 'left', format: textOrDash },
  { key: 'last_service_mode', header: 'Modo servicio', width: '80px', align: 'left', format: textOrDash },
  { key: 'mother_status', header: 'Estado Animal', width: '80px', align: 'left', format: textOrDash },
  {
    key: 'closed_at',
    header: 'Cerrado',
    width: '90px',
    align: 'left',
    format: formatReportStamp,
  },
];

export const REPRODUCTION_ADVANCED_KEYS = [
  'conception_date',
  'next_heat_due_date',
  'next_check_due_date',
  'last_check_date',
  'last_check_result',
  'last_service_mode',
  'mother_status',
  'closed_at',
];
export const REPRODUCTION_HIDDEN_KEYS = [
  'mother_name',
  'postpartum_days',
  'last_heat_date',
  'notes',
  ...REPRODUCTION_ADVANCED_KEYS,
];

/** The join check boxes, in the order their columns follow the base columns. */
export const REPRODUCTION_JOIN_ORDER = ['motherLote', 'activeTx', 'calvingMetrics'];

export const reproductionRowId = (row: ReproductionDashboardItem) =>
  row.id || `${row.mother_code}::${row.calving_date}`;
export const reproductionSearchText = (row: ReproductionReportRow) =>
  `${row.mother_code} ${row.mother_name ?? ''} ${row.species} ${row.cycle_status}`;

export interface ReproductionReportFilters {
  species: string;
  cycle: string;
  pregnancy: string;
}
export const ALL_REPRODUCTION_FILTERS: ReproductionReportFilters = {
  species: 'all',
  cycle: 'all',
  pregnancy: 'all',
};

export function filterReproductionReport(
  items: readonly ReproductionDashboardItem[],
  filters: ReproductionReportFilters,
): ReproductionReportRow[] {
  const rows: ReproductionReportRow[] = [];
  for (const item of items) {
    if (filters.species !== 'all' && item.species !== filters.species) continue;
    if (filters.cycle !== 'all' && item.cycle_status !== filters.cycle) continue;
    if (filters.pregnancy !== 'all' && item.pregnancy_status !== filters.pregnancy) continue;
    rows.push({ ...item, _idx: rows.length + 1 });
  }
  return rows;
}

/** Values present among the items, in order of first appearance. */
export function presentValues(
  items: readonly ReproductionDashboardItem[],
  key: 'cycle_status' | 'pregnancy_status',
) {
  return [...new Set(items.map((item) => String(item[key])))];
}

export interface ReproductionCounts {
  total: number;
  postparto: number;
  servidas: number;
  prenadas: number;
  abiertas: number;
}

export function reproductionCounts(rows: readonly ReproductionDashboardItem[]): ReproductionCounts {
  const count = (test: (r: ReproductionDashboardItem) => boolean) => rows.filter(test).length;
  return {
    total: rows.length,
    postparto: count((r) => r.cycle_status === 'postparto'),
    servidas: count((r) => r.cycle_status === 'servida'),
    prenadas: count((r) => r.pregnancy_status === 'confirmed'),
    abiertas: count((r) => r.pregnancy_status === 'open'),
  };
}

export function reproductionStats(c: ReproductionCounts): ReportStat[] {
  return [
    { label: 'Total Ciclos', value: c.total },
    { label: 'Postparto', value: c.postparto },
    { label: 'Servidas', value: c.servidas },
    { label: 'Prenadas', value: c.prenadas },
    { label: 'Abiertas', value: c.abiertas },
  ];
}

const speciesWord = (species: string) =>
  species === 'all' ? 'Todas' : species === 'vacuno' ? 'Vacuno' : species === 'bufalo' ? 'Bufalo' : species;

export function reproductionMetaFields(
  farmName: string,
  filters: ReproductionReportFilters,
): ReportMetaField[] {
  return [
    { label: 'Fundo', value: farmName },
    { label: 'Especie', value: speciesWord(filters.species) },
    { label: 'Estado', value: filters.cycle === 'all' ? 'Todos' : cycleStatusLabel(filters.cycle) },
    { label: 'Preñez', value: filters.pregnancy === 'all' ? 'Todas' : pregnancyLabel(filters.pregnancy) },
  ];
}

export function reproductionFiltersSummary(
  filters: ReproductionReportFilters,
  mode: RowMode,
  selectedCount: number,
): string {
  return buildFiltersSummary([
    { label: 'Especie', value: filters.species === 'all' ? 'Todas' : filters.species },
    { label: 'Estado', value: filters.cycle === 'all' ? 'Todos' : filters.cycle },
    { label: 'Prenez', value: filters.pregnancy === 'all' ? 'Todas' : filters.pregnancy },
    { label: 'Modo', value: mode === 'selected' ? `Selección (${selectedCount})` : 'Todas filtradas' },
  ]);
}

export function reproductionXlsxRequest(
  rows: ReproductionReportRow[],
  columns: Column[],
  farmName: string,
  filtersSummary: string,
): XlsxRequest {
  const c = reproductionCounts(rows);
  return {
    title: 'INFORME REPRODUCTIVO',
    farmName,
    filtersSummary,
    summaryColWidths: [24, 16],
    summaryRows: [
      ['RESUMEN'],
      ['Total Ciclos', c.total],
      ['Postparto', c.postparto],
      ['Servidas', c.servidas],
      ['Prenadas', c.prenadas],
      ['Abiertas', c.abiertas],
    ],
    sheets: [{ name: 'Reproduccion', rows: rowsToHeaderRecords(rows, columns) }],
    filenameBase: 'reproduccion',
  };
}

export const reproductionCsvRequest = (rows: ReproductionReportRow[], columns: Column[]): CsvRequest =>
  columnsCsvRequest(rows, columns, 'reproduccion');
