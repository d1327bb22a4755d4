import type { ReactNode } from 'react';

export type ReportRow = Record<string, unknown>;
export type AggregatorKind = 'count' | 'sum' | 'avg' | 'min' | 'max' | 'median';
export type ReportFormat = 'pdf' | 'xlsx' | 'jpg' | 'csv';
export type RowMode = 'all' | 'filtered' | 'selected';
export type Orientation = 'portrait' | 'landscape';

/** A column that a screen declares for its reports. */
export interface ReportColumn<Row = ReportRow> {
  key: string;
  header: string;
  width?: string;
  align?: 'left' | 'right' | 'center';
  bold?: boolean;
  format?: (value: unknown, row: Row) => string | number;
  render?: (value: unknown, row: Row) => ReactNode;
  aggregator?: AggregatorKind;
  aggregatorFormat?: (value: number) => string;
  groupable?: boolean;
}

export interface ColumnConfigEntry {
  key: string;
  header: string;
  enabled: boolean;
  order: number;
}

/** The builder's remembered state of one report for one user. */
export interface ReportConfig {
  version: 1;
  columnConfig: ColumnConfigEntry[];
  selectedIds: string[];
  mode: RowMode;
  format: ReportFormat;
}

export interface PreviewColumn<Row = ReportRow> {
  key: string;
  header: string;
  width?: string;
  align?: 'left' | 'right' | 'center';
  accessor: (row: Row) => unknown;
}

export interface ReportStat {
  label: string;
  value: string | number;
  unit?: string;
}

export interface ReportMetaField {
  label: string;
  value: string;
}

/** Any record: screens' own row types are read by field name. */
export function fieldOf(row: unknown, key: string): unknown {
  return row == null ? undefined : (row as Record<string, unknown>)[key];
}
