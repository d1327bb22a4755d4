import { fieldOf, type ReportColumn, type ReportMetaField } from '../reportTypes';
import { groupRowsByKey, hasAggregator, totalCells } from '../template/aggregates';

export type ExportValue = string | number;
export type ExportRecord = Record<string, ExportValue>;

export function exportCellValue<Row>(column: ReportColumn<Row>, row: Row): ExportValue {
  const value = fieldOf(row, column.key);
  if (column.format) return column.format(value, row) ?? '';
  if (value === undefined || value === null) return '';
  return typeof value === 'number' ? value : String(value);
}

export function rowsToHeaderRecords<Row>(rows: Row[], columns: ReportColumn<Row>[]): ExportRecord[] {
  return rows.map((row) => {
    const record: ExportRecord = {};
    for (const column of columns) record[column.header] = exportCellValue(column, row);
    return record;
  });
}

function markerLine<Row>(columns: ReportColumn<Row>[], text: string): ExportRecord {
  const record: ExportRecord = {};
  columns.forEach((c, i) => (record[c.header] = i === 0 ? text : ''));
  return record;
}

function totalLine<Row>(columns: ReportColumn<Row>[], rows: Row[], label: string): ExportRecord {
  const { cells } = totalCells(columns, rows, label);
  const record: ExportRecord = {};
  columns.forEach((c, i) => (record[c.header] = cells[i] ?? ''));
  return record;
}

/** Export records with group markers, subtotals and the grand total when the report is grouped. */
export function buildGroupedExportRows<Row>(
  rows: Row[],
  columns: ReportColumn<Row>[],
  options: { groupByKey?: string | null; includeTotals?: boolean } = {},
): ExportRecord[] {
  const totals = hasAggregator(columns);
  const { groupByKey, includeTotals = false } = options;
  if (!groupByKey) {
    const records = rowsToHeaderRecords(rows, columns);
    if (includeTotals && totals) records.push(totalLine(columns, rows, 'TOTAL'));
    return records;
  }
  const out: ExportRecord[] = [];
  for (const group of groupRowsByKey(rows, groupByKey)) {
    out.push(markerLine(columns, `--- ${groupByKey}: ${group.label} (${group.rows.length}) ---`));
    out.push(...rowsToHeaderRecords(group.rows, columns));
    if (totals) out.push(totalLine(columns, group.rows, `Subtotal · ${group.label}`));
  }
  if (totals) out.push(totalLine(columns, rows, 'TOTAL GENERAL'));
  return out;
}

export function buildFiltersSummary(fields: ReportMetaField[]): string {
  return fields
    .filter((f) => f.value !== undefined && f.value !== null && f.value !== '')
    .map((f) => `${f.label}=${f.value}`)
    .join(', ');
}
