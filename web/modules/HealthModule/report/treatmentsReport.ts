// The clinical treatments report ("sanidad"): its rows, columns, filters, figures and files.
import { groupedCsvRequest, type CsvRequest, type GroupedReport } from '@/reports/export/exportReportCsv';
import { buildFiltersSummary, buildGroupedExportRows } from '@/reports/export/exportRecords';
import type { XlsxRequest } from '@/reports/export/workbook';
import type { ReportColumn, ReportMetaField, ReportStat } from '@/reports/reportTypes';
import { formatReportDate } from '@/reports/template/reportDates';
import { formatFarmDateTime } from '@/platform/bridge/dates';
import type { ActiveTreatment } from '../services/activeTreatmentTypes';

export const HEALTH_REPORT_MODULE_ID = 'sanidad';
const DASH = '—';

export interface HealthReportRow extends ActiveTreatment {
  _idx: number;
  _medications: string;
  _next_app_date: string;
  _app_count: number;
  _app_done: number;
  _med_count: number;
}

export function medicationNames(t: ActiveTreatment): string {
  const names = (t.medicamentos ?? []).map((m) => m.medicamento);
  return names.length ? names.join(', ') : DASH;
}

/** The earliest dose not given, as dd/mm/yyyy HH:mm on the farm's clock; a dash when none. */
export function nextPendingDoseDate(t: ActiveTreatment): string {
  let next: number | null = null;
  for (const dose of t.aplicaciones ?? []) {
    const at = dose.aplicado || !dose.fecha ? Number.NaN : new Date(dose.fecha).getTime();
    if (Number.isNaN(at)) continue;
    if (next === null || at < next) next = at;
  }
  return next === null ? DASH : formatFarmDateTime(new Date(next));
}

export function toHealthReportRows(list: readonly ActiveTreatment[]): HealthReportRow[] {
  return list.map((t, i) => {
    const doses = t.aplicaciones ?? [];
    return {
      ...t,
      _idx: i + 1,
      _medications: medicationNames(t),
      _next_app_date: nextPendingDoseDate(t),
      _app_count: doses.length,
      _app_done: doses.filter((d) => d.aplicado).length,
      _med_count: (t.medicamentos ?? []).length,
    };
  });
}

export interface HealthReportFilters {
  estado: 'all' | 'activo' | 'completado' | 'suspendido';
  tipo: 'all' | 'Vacuno' | 'Bufalo';
  lote: string;
}

export const ALL_HEALTH_FILTERS: HealthReportFilters = { estado: 'all', tipo: 'all', lote: 'all' };

export function filterHealthTreatments(
  list: readonly ActiveTreatment[],
  filters: HealthReportFilters,
): ActiveTreatment[] {
  return list.filter(
    (t) =>
      (filters.estado === 'all' || t.estado === filters.estado) &&
      (filters.tipo === 'all' || t.animal_type === filters.tipo) &&
      (filters.lote === 'all' || (t.lote ?? '') === filters.lote),
  );
}

/** The distinct lots that are not empty, in order of first appearance. */
export function healthReportLots(list: readonly ActiveTreatment[]): string[] {
  return [...new Set(list.map((t) => t.lote).filter((l): l is string => Boolean(l)))];
}

export const STATE_WORDS: Record<string, string> = { activo: 'Activo', completado: 'Completado' };
export const stateWord = (value: unknown) => STATE_WORDS[String(value)] ?? 'Suspendido';

const orDash = (value: unknown) =>
  value === undefined || value === null || value === '' ? DASH : String(value);

/** dd/mm/yyyy whether the start is stored that way or as yyyy-mm-dd. */
function startDate(value: unknown): string {
  const text = String(value ?? '');
  return /^\d{4}-\d{2}-\d{2}$/.test(text) ? formatReportDate(text) : orDash(text);
}

export const HEALTH_REPORT_COLUMNS: ReportColumn<HealthReportRow>[] = [
  {
    key: '_idx',
    header: '#',
    width: '28px',
    align: 'center',
    aggregator: 'count',
    aggregatorFormat: (n) => `${Math.round(n)} trat.`,
  },
  { key: 'animal_id', header: 'Animal', width: '80px', bold: true },
  { key: 'animal_type', header: 'Tipo', width: '60px', groupable: true },
  { key: 'lote', header: 'Lote', width: '80px', groupable: true, format: orDash },
  { key: 'diagnostico', header: 'Diagnóstico', width: '120px' },
  { key: 'descripcion', header: 'Síntomas', width: '120px', format: orDash },
  { key: 'fecha_inicio', header: 'Inicio', width: '76px', format: startDate },
  {
    key: 'duracion_dias',
    header: 'Duración (d)',
    width: '60px',
    align: 'right',
    aggregator: 'avg',
    aggregatorFormat: (n) => `${Math.round(n)} d`,
  },
  { key: 'estado', header: 'Estado', width: '72px', groupable: true, format: stateWord },
  { key: 'responsible', header: 'Responsable', width: '90px', format: orDash },
  { key: '_medications', header: 'Medicamentos', width: '140px', format: orDash },
  { key: '_next_app_date', header: 'Próx. app.', width: '76px', format: orDash },
  { key: 'id', header: 'ID tratamiento', width: '110px', format: orDash },
  { key: 'animal_uuid', header: 'Animal UUID', width: '110px', format: orDash },
  // The counts travel as numbers for the totals; their cells are written as text.
  {
    key: '_app_count',
    header: 'N° aplicaciones',
    width: '60px',
    align: 'right',
    format: (v) => String(v ?? 0),
    aggregator: 'sum',
    aggregatorFormat: (n) => `${n} apps`,
  },
  {
    key: '_app_done',
    header: 'Apps aplicados',
    width: '60px',
    align: 'right',
    format: (v) => String(v ?? 0),
  },
  {
    key: '_med_count',
    header: 'N° medicamentos',
    width: '60px',
    align: 'right',
    format: (v) => String(v ?? 0),
  },
];

export const HEALTH_REPORT_ADVANCED_KEYS = ['id', 'animal_uuid', '_app_count', '_app_done', '_med_count'];
export const HEALTH_REPORT_HIDDEN_KEYS = ['descripcion', ...HEALTH_REPORT_ADVANCED_KEYS];

export const healthReportRowId = (row: HealthReportRow) => row.id;
export const healthReportSearchText = (row: HealthReportRow) =>
  `${row.animal_id} ${row.diagnostico} ${row.lote ?? ''} ${row.estado}`;

export interface HealthFigures {
  total: number;
  activo: number;
  completado: number;
  suspendido: number;
}

export function healthFigures(rows: readonly HealthReportRow[]): HealthFigures {
  const count = (estado: string) => rows.filter((r) => r.estado === estado).length;
  return {
    total: rows.length,
    activo: count('activo'),
    completado: count('completado'),
    suspendido: count('suspendido'),
  };
}

export function healthStats(f: HealthFigures): ReportStat[] {
  return [
    { label: 'Total Tratamientos', value: f.total },
    { label: 'Activos', value: f.activo },
    { label: 'Completados', value: f.completado },
    { label: 'Suspendidos', value: f.suspendido },
  ];
}

const orTodos = (value: string) => (value === 'all' ? 'Todos' : value);

export function healthHeaderFields(farmName: string, filters: HealthReportFilters): ReportMetaField[] {
  return [
    { label: 'Fundo', value: farmName },
    { label: 'Estado', value: orTodos(filters.estado) },
    { label: 'Tipo', value: orTodos(filters.tipo) },
    { label: 'Lote', value: orTodos(filters.lote) },
  ];
}

export function healthFiltersSummary(filters: HealthReportFilters): string {
  return buildFiltersSummary([
    { label: 'Estado', value: orTodos(filters.estado) },
    { label: 'Tipo', value: orTodos(filters.tipo) },
    { label: 'Lote', value: orTodos(filters.lote) },
  ]);
}

export type HealthExportInput = GroupedReport<HealthReportRow>;

export function healthXlsxRequest(
  input: HealthExportInput,
  farmName: string,
  filters: HealthReportFilters,
): XlsxRequest {
  const f = healthFigures(input.rows);
  return {
    title: 'INFORME DE SANIDAD',
    farmName,
    filtersSummary: healthFiltersSummary(filters),
    summaryColWidths: [28, 18],
    summaryRows: [
      ['RESUMEN'],
      ['Total Tratamientos', f.total],
      ['Activos', f.activo],
      ['Completados', f.completado],
      ['Suspendidos', f.suspendido],
    ],
    sheets: [
      {
        name: 'Tratamientos',
        rows: buildGroupedExportRows(input.rows, input.columns, {
          groupByKey: input.groupByKey,
          includeTotals: input.includeTotals,
        }),
      },
    ],
    filenameBase: 'sanidad_tratamientos',
  };
}

export const healthCsvRequest = (input: HealthExportInput): CsvRequest =>
  groupedCsvRequest(input, 'sanidad_tratamientos');
