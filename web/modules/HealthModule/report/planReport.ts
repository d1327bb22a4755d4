// The health-plan report: its own filters, figures and columns, and its two-sheet workbook.
import type { WorkBook } from 'xlsx';
import { parseDate, startOfDay, toDisplayDate } from '@/platform/bridge/dates';
import type { ReportColumn, ReportMetaField, ReportStat } from '@/reports/reportTypes';
import { todayDisplayDate } from '@/reports/template/reportDates';
import { daysUntilNext, getPlanStatus, type PlanStatus } from '../services/planRules';
import type { PlanTreatment } from '../services/planTypes';

type SheetJs = typeof import('xlsx');

export type PlanReportStatus = 'all' | PlanStatus['key'];

export interface PlanReportFilters {
  status: PlanReportStatus;
  lote: string;
  tipo: string;
  /** yyyy-mm-dd or empty. */
  from: string;
  to: string;
}

export const ALL_PLAN_REPORT_FILTERS: PlanReportFilters = {
  status: 'all',
  lote: 'all',
  tipo: 'all',
  from: '',
  to: '',
};

export const PLAN_REPORT_STATUS_OPTIONS: [PlanReportStatus, string][] = [
  ['all', 'Estado: Todos'],
  ['Aplicados', 'Aplicados'],
  ['Pendientes', 'Pendientes'],
  ['Proximos', 'Proximos (7d)'],
  ['Vencidos', 'Vencidos'],
];

export type PlanReportRow = PlanTreatment & { _idx: number; _status: PlanStatus['label'] };

/** The entries that pass every filter, numbered from 1 in the order received. */
export function filterPlanReport(
  list: readonly PlanTreatment[],
  filters: PlanReportFilters,
  now: Date = new Date(),
): PlanReportRow[] {
  const from = filters.from ? parseDate(filters.from).getTime() : null;
  const to = filters.to ? parseDate(filters.to).getTime() : null;
  const rows: PlanReportRow[] = [];
  for (const entry of list) {
    if (filters.lote !== 'all' && entry.lote !== filters.lote) continue;
    if (filters.tipo !== 'all' && entry.tipo !== filters.tipo) continue;
    const status = getPlanStatus(entry, now);
    if (filters.status !== 'all' && status.key !== filters.status) continue;
    // Whole local days on both ends; an entry without a next date sits at the epoch.
    const next = startOfDay(parseDate(entry.fecha_proxima)).getTime();
    if (from !== null && next < from) continue;
    if (to !== null && next > to) continue;
    rows.push({ ...entry, _idx: rows.length + 1, _status: status.label });
  }
  return rows;
}

export interface PlanFigures {
  total: number;
  applied: number;
  pending: number;
  soon: number;
  overdue: number;
}

export function planReportFigures(list: readonly PlanTreatment[], now: Date = new Date()): PlanFigures {
  const figures: PlanFigures = { total: list.length, applied: 0, pending: 0, soon: 0, overdue: 0 };
  for (const entry of list) {
    if (entry.validacion) {
      figures.applied += 1;
      continue;
    }
    // Every entry not applied is pending here, whatever its date; the status filter is narrower.
    figures.pending += 1;
    const days = daysUntilNext(entry, now);
    if (days < 0) figures.overdue += 1;
    else if (days <= 7) figures.soon += 1;
  }
  return figures;
}

export function planReportStats(figures: PlanFigures): ReportStat[] {
  return [
    { label: 'Total', value: figures.total },
    { label: 'Aplicados', value: figures.applied },
    { label: 'Pendientes', value: figures.pending },
    { label: 'Proximos (7d)', value: figures.soon },
    { label: 'Vencidos', value: figures.overdue },
  ];
}

const orTodos = (value: string) => (value === 'all' ? 'Todos' : value);

export function planWindowText(from: string, to: string): string {
  if (!from && !to) return 'General';
  return `${from || 'Inicio'} a ${to || 'Hoy'}`;
}

export function planHeaderFields(farmName: string, filters: PlanReportFilters): ReportMetaField[] {
  return [
    { label: 'Fundo', value: farmName },
    { label: 'Lote', value: orTodos(filters.lote) },
    { label: 'Tipo', value: orTodos(filters.tipo) },
    { label: 'Estado', value: orTodos(filters.status) },
    { label: 'Ventana', value: planWindowText(filters.from, filters.to) },
  ];
}

export function planFiltersLine(filters: PlanReportFilters): string {
  return `Filtros: Lote=${orTodos(filters.lote)}, Tipo=${orTodos(filters.tipo)}, Estado=${orTodos(filters.status)}`;
}

export const PLAN_STATUS_TAG: Record<PlanStatus['label'], [string, string]> = {
  Aplicado: ['#D1FAE5', '#065F46'],
  Vencido: ['#FEE2E2', '#991B1B'],
  Proximo: ['#FEF3C7', '#92400E'],
  Pendiente: ['#DBEAFE', '#1E40AF'],
};

/** The printed columns; the status cell is drawn as a tag by the dialog. */
export const PLAN_REPORT_COLUMNS: ReportColumn<PlanReportRow>[] = [
  { key: '_idx', header: '#', width: '28px', align: 'center' },
  { key: '_status', header: 'Estado', width: '72px', align: 'left' },
  { key: 'fecha_aplicacion', header: 'Aplicacion', width: '76px', align: 'left' },
  { key: 'lote', header: 'Lote', width: '70px', align: 'left', bold: true },
  { key: 'tipo', header: 'Tipo', width: '60px', align: 'left' },
  { key: 'medicamento', header: 'Medicamento', width: '100px', align: 'left', bold: true },
  { key: 'cantidad', header: 'Cantidad', width: '56px', align: 'right' },
  { key: 'dias_reaplicacion', header: 'Dias Reap.', width: '60px', align: 'right' },
  { key: 'fecha_proxima', header: 'Proxima', width: '76px', align: 'left' },
];

const PLAN_SHEET_COLUMNS: [string, number][] = [
  ['#', 4],
  ['Estado', 12],
  ['Fecha Aplicacion', 16],
  ['Lote', 16],
  ['Tipo', 16],
  ['Medicamento', 24],
  ['Cantidad', 10],
  ['Dias Reaplicacion', 16],
  ['Fecha Proxima', 16],
  ['Validado', 10],
];

const asNumber = (value: unknown) => {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : 0;
};

// A text cell built by hand, so nothing the user typed is ever read as a number, date or formula.
const text = (value: unknown) => ({ t: 's' as const, v: value == null ? '' : String(value) });
const number = (value: unknown) => ({ t: 'n' as const, v: asNumber(value) });

export interface PlanWorkbookInput {
  rows: readonly PlanReportRow[];
  figures: PlanFigures;
  farmName: string;
  filters: PlanReportFilters;
}

/** "Resumen" with the figures as numbers, then "Tratamientos", written even without rows. */
export function buildPlanWorkbook(XLSX: SheetJs, input: PlanWorkbookInput, now: Date = new Date()): WorkBook {
  const { figures } = input;
  const book = XLSX.utils.book_new();
  const summary = XLSX.utils.aoa_to_sheet([
    [text('INFORME DEL PLAN SANITARIO')],
    [text(input.farmName)],
    [text(`Generado: ${todayDisplayDate(now)}`)],
    [text(planFiltersLine(input.filters))],
    [],
    [text('RESUMEN')],
    [text('Total'), number(figures.total)],
    [text('Aplicados'), number(figures.applied)],
    [text('Pendientes'), number(figures.pending)],
    [text('Proximos (7 dias)'), number(figures.soon)],
    [text('Vencidos'), number(figures.overdue)],
  ]);
  summary['!cols'] = [{ wch: 24 }, { wch: 16 }];
  XLSX.utils.book_append_sheet(book, summary, 'Resumen');

  const data = XLSX.utils.aoa_to_sheet([
    PLAN_SHEET_COLUMNS.map(([header]) => text(header)),
    ...input.rows.map((row) => [
      number(row._idx),
      text(row._status),
      text(toDisplayDate(row.fecha_aplicacion)),
      text(row.lote),
      text(row.tipo),
      text(row.medicamento),
      number(row.cantidad),
      number(row.dias_reaplicacion),
      text(toDisplayDate(row.fecha_proxima)),
      text(row.validacion ? 'Si' : 'No'),
    ]),
  ]);
  data['!cols'] = PLAN_SHEET_COLUMNS.map(([, wch]) => ({ wch }));
  XLSX.utils.book_append_sheet(book, data, 'Tratamientos');
  return book;
}
