import { buildCsvText, type CsvOptions } from './csvText';
import type { ReportColumn } from '../reportTypes';
import { rowsToHeaderRecords, type ExportRecord, type ExportValue } from './exportRecords';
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

/** A report's CSV: the chosen columns' headers, then each row under them. */
export const columnsCsvRequest = <Row>(
  rows: Row[],
  columns: ReportColumn<Row>[],
  filenameBase: string,
): CsvRequest => ({
  headers: columns.map((c) => c.header),
  rows: rowsToHeaderRecords(rows, columns),
  filenameBase,
});
