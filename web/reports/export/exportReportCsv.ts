import { buildCsvText, type CsvOptions } from './csvText';
import type { ReportColumn } from '../reportTypes';
import {
  buildGroupedExportRows,
  rowsToHeaderRecords,
  type ExportRecord,
  type ExportValue,
} from './exportRecords';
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

/** A report's chosen rows and columns with the grouping and totals its export shows. */
export interface GroupedReport<Row> {
  rows: Row[];
  columns: ReportColumn<Row>[];
  groupByKey: string | null;
  includeTotals: boolean;
}

/** A grouped report's CSV: the headers, then its group markers, rows, subtotals and total. */
export const groupedCsvRequest = <Row>(report: GroupedReport<Row>, filenameBase: string): CsvRequest => ({
  headers: report.columns.map((c) => c.header),
  rows: buildGroupedExportRows(report.rows, report.columns, report),
  filenameBase,
});
