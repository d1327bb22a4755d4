// "INFORME DE DOCUMENTOS": each document's days remaining and report status, the report's
// columns with their totals, filters and workbook. Expiry dates are local calendar days.
import { buildGroupedExportRows } from '@/reports/export/exportRecords';
import { groupedCsvRequest, type CsvRequest, type GroupedReport } from '@/reports/export/exportReportCsv';
import type { XlsxRequest } from '@/reports/export/workbook';
import type { ReportColumn, ReportStat } from '@/reports/reportTypes';
import { farmTodayDate } from '@/platform/bridge/dates';
import { formatReportStamp } from '@/reports/template/reportDates';
import { calendarDaysBetween } from './documentExpiry';
import type { DocumentRecord, DocumentShelf } from './documentTypes';

export const ALL = 'all';

export type DocumentReportStatus = 'vigente' | 'por_vencer' | 'vencido' | 'sin_vencimiento';

export const REPORT_STATUS_LOOK: Record<
  DocumentReportStatus,
  { label: string; background: string; color: string }
> = {
  vigente: { label: 'Vigente', background: '#D1FAE5', color: '#065F46' },
  por_vencer: { label: 'Por vencer', background: '#FEF3C7', color: '#92400E' },
  vencido: { label: 'Vencido', background: '#FEE2E2', color: '#991B1B' },
  sin_vencimiento: { label: 'Sin vto.', background: '#F3F4F6', color: '#374151' },
};

export interface DocumentReportRow extends DocumentRecord {
  id: string;
  _idx: number;
  _shelf_label: string;
  _days_remaining: number | null;
  _status: DocumentReportStatus;
}

export interface DocumentReportFilters {
  shelf: string;
  status: string;
  type: string;
}

const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;
const DISPLAY = /^(\d{2})\/(\d{2})\/(\d{4})$/;
const pad2 = (n: number) => String(n).padStart(2, '0');

/** A stored expiry as local midnight of its day: yyyy-mm-dd or exactly dd/mm/yyyy; else none. */
export function parseReportDate(text: string | null | undefined): Date | null {
  if (!text) return null;
  let date: Date;
  if (text.includes('-')) {
    const only = DATE_ONLY.exec(text);
    date = only ? new Date(Number(only[1]), Number(only[2]) - 1, Number(only[3])) : new Date(text);
  } else {
    const display = DISPLAY.exec(text);
    if (!display) return null;
    date = new Date(Number(display[3]), Number(display[2]) - 1, Number(display[1]));
  }
  return Number.isNaN(date.getTime()) ? null : date;
}

export function reportDaysRemaining(doc: Pick<DocumentRecord, 'expiry_date'>, now: Date): number | null {
  const expiry = parseReportDate(doc.expiry_date);
  return expiry ? calendarDaysBetween(farmTodayDate(now), expiry) : null;
}

export function reportStatus(
  doc: Pick<DocumentRecord, 'expiry_date'>,
  days: number | null,
): DocumentReportStatus {
  if (!doc.expiry_date || days === null) return 'sin_vencimiento';
  if (days < 0) return 'vencido';
  return days <= 30 ? 'por_vencer' : 'vigente';
}

const dash = (v: unknown) => (v === undefined || v === null || v === '' ? '—' : String(v));
const dayOf = formatReportStamp;

export const DOCUMENT_REPORT_COLUMNS: ReportColumn<DocumentReportRow>[] = [
  {
    key: '_idx',
    header: '#',
    width: '28px',
    align: 'center',
    aggregator: 'count',
    aggregatorFormat: (n) => `${Math.round(n)} docs`,
  },
  { key: 'title', header: 'Título', width: '140px', bold: true },
  { key: 'type', header: 'Tipo', width: '80px', groupable: true },
  { key: '_shelf_label', header: 'Estante', width: '100px', groupable: true },
  {
    key: 'expiry_date',
    header: 'Vencimiento',
    width: '80px',
    format: (v) => {
      if (!v) return '—';
      const date = parseReportDate(String(v));
      return date ? `${pad2(date.getDate())}/${pad2(date.getMonth() + 1)}/${date.getFullYear()}` : String(v);
    },
  },
  {
    key: '_days_remaining',
    header: 'Días restantes',
    width: '70px',
    align: 'right',
    format: dash,
    aggregator: 'avg',
    aggregatorFormat: (n) => `${Math.round(n)} d prom`,
  },
  {
    key: '_status',
    header: 'Estado',
    width: '78px',
    groupable: true,
    format: (v) => REPORT_STATUS_LOOK[v as DocumentReportStatus]?.label ?? '—',
  },
  { key: 'description', header: 'Descripción', width: '160px', format: dash },
  { key: 'id', header: 'ID', width: '110px', format: dash },
  { key: 'file_name', header: 'Archivo', width: '120px', format: dash },
  { key: 'file_type', header: 'Tipo archivo', width: '60px', format: dash },
  {
    key: 'file_size',
    header: 'Tamaño (kB)',
    width: '70px',
    align: 'right',
    format: (v) => (Number(v) ? Math.round(Number(v) / 1024) : '—'),
  },
  { key: 'shelf_id', header: 'Shelf ID', width: '110px', format: dash },
  { key: 'created_at', header: 'Subido', width: '90px', format: dayOf },
  { key: 'updated_at', header: 'Actualizado', width: '90px', format: dayOf },
  {
    key: 'alarm_days',
    header: 'Alarmas (d)',
    width: '80px',
    format: (v) => (Array.isArray(v) && v.length > 0 ? v.join(', ') : '—'),
  },
];

export const DOCUMENT_ADVANCED_KEYS = [
  'id',
  'file_name',
  'file_type',
  'file_size',
  'shelf_id',
  'created_at',
  'updated_at',
  'alarm_days',
];
export const DOCUMENT_HIDDEN_KEYS = [...DOCUMENT_ADVANCED_KEYS, 'description'];

/** The documents that pass the filters as report rows, numbered from 1. */
export function documentReportRows(
  documents: DocumentRecord[],
  shelves: DocumentShelf[],
  filters: DocumentReportFilters,
  now: Date,
): DocumentReportRow[] {
  const labels = new Map(shelves.map((s) => [s.id, s.label]));
  return documents
    .map((doc) => {
      const days = reportDaysRemaining(doc, now);
      return {
        ...doc,
        id: doc.id ?? '',
        _idx: 0,
        _shelf_label: labels.get(doc.shelf_id) ?? '(sin estante)',
        _days_remaining: days,
        _status: reportStatus(doc, days),
      };
    })
    .filter((row) => filters.shelf === ALL || (labels.has(row.shelf_id) && row.shelf_id === filters.shelf))
    .filter((row) => filters.status === ALL || row._status === filters.status)
    .filter((row) => filters.type === ALL || row.type === filters.type)
    .map((row, index) => ({ ...row, _idx: index + 1 }));
}

export function documentReportCounts(rows: DocumentReportRow[]) {
  const of = (status: DocumentReportStatus) => rows.filter((r) => r._status === status).length;
  return { total: rows.length, vigente: of('vigente'), porVencer: of('por_vencer'), vencido: of('vencido') };
}

export function documentReportStats(rows: DocumentReportRow[]): ReportStat[] {
  const c = documentReportCounts(rows);
  return [
    { label: 'Total Documentos', value: c.total },
    { label: 'Vigentes', value: c.vigente },
    { label: 'Por vencer (≤30d)', value: c.porVencer },
    { label: 'Vencidos', value: c.vencido },
  ];
}

export function documentXlsxRequest(options: {
  rows: DocumentReportRow[];
  columns: ReportColumn<DocumentReportRow>[];
  groupByKey: string | null;
  includeTotals: boolean;
  farmName: string;
  filtersSummary: string;
}): XlsxRequest {
  const c = documentReportCounts(options.rows);
  return {
    title: 'INFORME DE DOCUMENTOS',
    farmName: options.farmName,
    filtersSummary: options.filtersSummary,
    summaryColWidths: [28, 18],
    summaryRows: [
      ['RESUMEN'],
      ['Total Documentos', c.total],
      ['Vigentes', c.vigente],
      ['Por vencer', c.porVencer],
      ['Vencidos', c.vencido],
    ],
    sheets: [
      {
        name: 'Documentos',
        rows: buildGroupedExportRows(options.rows, options.columns, {
          groupByKey: options.groupByKey,
          includeTotals: options.includeTotals,
        }),
      },
    ],
    filenameBase: 'documentos',
  };
}

export const documentCsvRequest = (report: GroupedReport<DocumentReportRow>): CsvRequest =>
  groupedCsvRequest(report, 'documentos');
