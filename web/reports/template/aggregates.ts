import { fieldOf, type ReportColumn } from '../reportTypes';

const isEmpty = (v: unknown) => v === undefined || v === null || v === '';

/** The column's subtotal or total over the rows, or null when it has none. */
export function computeAggregate<Row>(column: ReportColumn<Row>, rows: Row[]): number | null {
  if (!column.aggregator) return null;
  if (column.aggregator === 'count') return rows.filter((r) => !isEmpty(fieldOf(r, column.key))).length;
  const numbers: number[] = [];
  for (const row of rows) {
    const raw = fieldOf(row, column.key);
    if (isEmpty(raw)) continue;
    const n = typeof raw === 'number' ? raw : Number(raw);
    if (typeof raw === 'number' || Number.isFinite(n)) numbers.push(n);
  }
  if (numbers.length === 0) return null;
  const sum = numbers.reduce((a, b) => a + b, 0);
  switch (column.aggregator) {
    case 'sum':
      return sum;
    case 'avg':
      return sum / numbers.length;
    case 'min':
      return Math.min(...numbers);
    case 'max':
      return Math.max(...numbers);
    case 'median': {
      const sorted = [...numbers].sort((a, b) => a - b);
      const mid = Math.floor(sorted.length / 2);
      return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
    }
  }
}

export function formatAggregate<Row>(column: ReportColumn<Row>, value: number | null): string {
  if (value === null) return '—';
  if (column.aggregatorFormat) return column.aggregatorFormat(value);
  if (column.aggregator === 'count') return String(Math.round(value));
  if (Number.isInteger(value)) return String(value);
  return value.toFixed(2);
}

export interface RowGroup<Row> {
  label: string;
  rows: Row[];
}

/** Groups in order of first appearance; empty values share the group "(sin valor)". */
export function groupRowsByKey<Row>(rows: Row[], key: string): RowGroup<Row>[] {
  const groups = new Map<string, RowGroup<Row>>();
  for (const row of rows) {
    const raw = fieldOf(row, key);
    const label = isEmpty(raw) ? '(sin valor)' : String(raw);
    let group = groups.get(label);
    if (!group) groups.set(label, (group = { label, rows: [] }));
    group.rows.push(row);
  }
  return [...groups.values()];
}

export const hasAggregator = <Row>(columns: ReportColumn<Row>[]) => columns.some((c) => c.aggregator);

/** One cell per column of a total line: aggregates where there are any, the label in the first gap. */
export function totalCells<Row>(
  columns: ReportColumn<Row>[],
  rows: Row[],
  label: string,
): { cells: (string | null)[]; labelIndex: number } {
  let labelIndex = -1;
  const cells = columns.map((column, i) => {
    const value = computeAggregate(column, rows);
    if (value !== null) return formatAggregate(column, value);
    if (labelIndex >= 0) return null;
    labelIndex = i;
    return label;
  });
  return { cells, labelIndex };
}
