import { describe, expect, it } from 'vitest';
import { toggleAlarmDay } from './documentCatalog';
import {
  ALL,
  DOCUMENT_REPORT_COLUMNS,
  documentCsvRequest,
  documentReportRows,
  documentReportStats,
  documentXlsxRequest,
  reportDaysRemaining,
  reportStatus,
} from './documentReport';
import type { ExportRecord } from '@/reports/export/exportRecords';
import type { DocumentRecord } from './documentTypes';

const records = (rows: unknown[]) => rows as ExportRecord[];

const now = new Date(2025, 5, 5, 21, 30); // 5 June 2025, 21:30 local
const doc = (id: string, fields: Partial<DocumentRecord>): DocumentRecord => ({
  id,
  title: id,
  shelf_id: 'legal',
  type: 'expirable',
  ...fields,
});
const shelves = [{ id: 'legal', label: 'Legal', color: '#3B82F6', icon: 'folder' }];
const all = { shelf: ALL, status: ALL, type: ALL };

describe('report status', () => {
  it.each([
    ['2025-07-05', 30, 'por_vencer'],
    ['2025-07-06', 31, 'vigente'],
    ['2025-06-05', 0, 'por_vencer'],
    ['2025-06-04', -1, 'vencido'],
    ['05/06/2025', 0, 'por_vencer'],
    ['5/6/2025', null, 'sin_vencimiento'],
    ['', null, 'sin_vencimiento'],
  ])('%j is %j days away and %s', (expiry, days, status) => {
    const d = doc('x', { expiry_date: expiry });
    expect(reportDaysRemaining(d, now)).toBe(days);
    expect(reportStatus(d, reportDaysRemaining(d, now))).toBe(status);
  });

  it('shows an unreadable expiry as its stored text, and a readable one as dd/mm/yyyy', () => {
    const rows = documentReportRows(
      [doc('a', { expiry_date: '5/6/2025' }), doc('b', { expiry_date: '2025-07-05' })],
      shelves,
      all,
      now,
    );
    const csv = documentCsvRequest({
      rows,
      columns: DOCUMENT_REPORT_COLUMNS,
      groupByKey: null,
      includeTotals: false,
    });
    expect(records(csv.rows).map((r) => [r.Vencimiento, r.Estado])).toEqual([
      ['5/6/2025', 'Sin vto.'],
      ['05/07/2025', 'Por vencer'],
    ]);
  });
});

describe('the documents report', () => {
  const documents = [
    doc('a', { expiry_date: '2025-06-15', file_size: 2048, alarm_days: [30, 7] }),
    doc('b', { expiry_date: '2025-07-25', shelf_id: 'gone' }),
    doc('c', { expiry_date: '2025-06-01' }),
    doc('d', { type: 'fixed', expiry_date: null }),
  ];

  it('labels unknown shelves, numbers the filtered rows and never matches a chosen shelf for them', () => {
    const rows = documentReportRows(documents, shelves, all, now);
    expect(rows.map((r) => [r._idx, r._shelf_label, r._days_remaining, r._status])).toEqual([
      [1, 'Legal', 10, 'por_vencer'],
      [2, '(sin estante)', 50, 'vigente'],
      [3, 'Legal', -4, 'vencido'],
      [4, 'Legal', null, 'sin_vencimiento'],
    ]);
    expect(documentReportRows(documents, shelves, { ...all, shelf: 'legal' }, now).map((r) => r.id)).toEqual([
      'a',
      'c',
      'd',
    ]);
    expect(documentReportRows(documents, shelves, { ...all, shelf: 'gone' }, now)).toEqual([]);
  });

  it('ends with a total row counting the documents and averaging the days', () => {
    const rows = documentReportRows(documents, shelves, all, now);
    const csv = documentCsvRequest({
      rows,
      columns: DOCUMENT_REPORT_COLUMNS,
      groupByKey: null,
      includeTotals: true,
    });
    const total = records(csv.rows).at(-1)!;
    expect(total['#']).toBe('4 docs');
    expect(total['Días restantes']).toBe('19 d prom');
    expect(records(csv.rows)[0]).toMatchObject({
      'Tamaño (kB)': 2,
      'Alarmas (d)': '30, 7',
      Descripción: '—',
    });
  });

  it('groups by "Estado" with a subtotal per group', () => {
    const rows = documentReportRows(documents, shelves, all, now);
    const sheet = documentXlsxRequest({
      rows,
      columns: DOCUMENT_REPORT_COLUMNS,
      groupByKey: '_status',
      includeTotals: true,
      farmName: 'La Esperanza',
      filtersSummary: '',
    }).sheets[0];
    const markers = sheet.rows.map((r) => String(r['#'])).filter((t) => t.startsWith('---'));
    expect(markers).toEqual([
      '--- _status: por_vencer (1) ---',
      '--- _status: vigente (1) ---',
      '--- _status: vencido (1) ---',
      '--- _status: sin_vencimiento (1) ---',
    ]);
    expect(sheet.name).toBe('Documentos');
  });

  it('counts the statuses, leaving documents without expiry only in the total', () => {
    const stats = documentReportStats(documentReportRows(documents, shelves, all, now));
    expect(stats.map((s) => [s.label, s.value])).toEqual([
      ['Total Documentos', 4],
      ['Vigentes', 1],
      ['Por vencer (≤30d)', 1],
      ['Vencidos', 1],
    ]);
  });
});

it('toggles alarm days keeping them in descending order', () => {
  expect(toggleAlarmDay([30, 7, 1], 15)).toEqual([30, 15, 7, 1]);
  expect(toggleAlarmDay([30, 15, 7, 1], 7)).toEqual([30, 15, 1]);
});
