import type { WorkBook } from 'xlsx';
import { todayDisplayDate } from '../template/reportDates';
import type { ExportRecord, ExportValue } from './exportRecords';

type SheetJs = typeof import('xlsx');

export interface XlsxDataSheet {
  name: string;
  rows: ExportRecord[];
  colWidths?: number[];
}

export interface XlsxRequest {
  title: string;
  farmName: string;
  filtersSummary?: string;
  summaryRows: ExportValue[][];
  summaryColWidths?: number[];
  sheets: XlsxDataSheet[];
  filenameBase: string;
}

function headerOrder(rows: ExportRecord[]): string[] {
  const seen = new Set<string>();
  for (const row of rows) for (const key of Object.keys(row)) seen.add(key);
  return [...seen];
}

/** A "Resumen" sheet, then one sheet per data table that has rows; text cells stay text. */
export function buildReportWorkbook(XLSX: SheetJs, request: XlsxRequest, now: Date = new Date()): WorkBook {
  const book = XLSX.utils.book_new();
  const summary: ExportValue[][] = [
    [request.title],
    [request.farmName],
    [`Generado: ${todayDisplayDate(now)}`],
  ];
  if (request.filtersSummary) summary.push([`Filtros: ${request.filtersSummary}`]);
  summary.push([], ...request.summaryRows);
  const summarySheet = XLSX.utils.aoa_to_sheet(summary);
  summarySheet['!cols'] = (request.summaryColWidths ?? [24, 20]).map((wch) => ({ wch }));
  XLSX.utils.book_append_sheet(book, summarySheet, 'Resumen');
  for (const sheet of request.sheets) {
    if (sheet.rows.length === 0) continue;
    const headers = headerOrder(sheet.rows);
    const data = XLSX.utils.aoa_to_sheet([headers, ...sheet.rows.map((r) => headers.map((h) => r[h] ?? ''))]);
    if (sheet.colWidths?.length) data['!cols'] = sheet.colWidths.map((wch) => ({ wch }));
    XLSX.utils.book_append_sheet(book, data, sheet.name);
  }
  return book;
}
