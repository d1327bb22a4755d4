import { buildCsvText, type CsvOptions } from './csvText';
import type { ExportRecord, ExportValue } from './exportRecords';
import { saveExport } from './saveExport';

export interface CsvRequest extends CsvOptions {
  headers: string[];
  rows: (ExportValue[] | ExportRecord)[];
  filenameBase: string;
}

export function exportReportCsv(request: CsvRequest): Promise<string> {
  const text = buildCsvText(request.headers, request.rows, request);
  return saveExport(request.filenameBase, 'csv', new TextEncoder().encode(text));
}
