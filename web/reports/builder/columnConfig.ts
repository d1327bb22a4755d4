import type { ColumnConfigEntry, PreviewColumn, ReportColumn } from '../reportTypes';
import { fieldOf } from '../reportTypes';

export function defaultColumnConfig<Row>(columns: ReportColumn<Row>[]): ColumnConfigEntry[] {
  return columns.map((c, i) => ({ key: c.key, header: c.header, enabled: true, order: i }));
}

/** Stored choices laid over today's columns: new columns go after the stored ones. */
export function mergeColumnConfig<Row>(
  columns: ReportColumn<Row>[],
  stored: ColumnConfigEntry[],
  defaultHiddenKeys: string[] = [],
): ColumnConfigEntry[] {
  const byKey = new Map(stored.map((e) => [e.key, e]));
  return columns.map((c, i) => {
    const entry = byKey.get(c.key);
    if (entry) return { key: c.key, header: c.header, enabled: entry.enabled, order: entry.order };
    return {
      key: c.key,
      header: c.header,
      enabled: !defaultHiddenKeys.includes(c.key),
      order: stored.length + i,
    };
  });
}

export function resolveVisibleColumns<Row>(
  columns: ReportColumn<Row>[],
  config: ColumnConfigEntry[],
): ReportColumn<Row>[] {
  const byKey = new Map(config.map((e) => [e.key, e]));
  return columns
    .map((column, index) => ({ column, index, entry: byKey.get(column.key) }))
    .filter(({ entry }) => !entry || entry.enabled)
    .sort((a, b) => (a.entry?.order ?? 999) - (b.entry?.order ?? 999) || a.index - b.index)
    .map(({ column }) => column);
}

export function toPreviewColumn<Row>(column: ReportColumn<Row>): PreviewColumn<Row> {
  return {
    key: column.key,
    header: column.header,
    width: column.width,
    align: column.align,
    accessor: (row) => {
      const value = fieldOf(row, column.key);
      return column.format ? column.format(value, row) : value;
    },
  };
}

/** Swaps an entry with its neighbour in the overall order and renumbers every entry 0..n-1. */
export function moveColumn(config: ColumnConfigEntry[], key: string, direction: -1 | 1): ColumnConfigEntry[] {
  const sorted = [...config].sort((a, b) => a.order - b.order);
  const at = sorted.findIndex((e) => e.key === key);
  const to = at + direction;
  if (at < 0 || to < 0 || to >= sorted.length) return config;
  [sorted[at], sorted[to]] = [sorted[to], sorted[at]];
  return sorted.map((e, i) => ({ ...e, order: i }));
}
