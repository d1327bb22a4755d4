// How an exported member is made from a database row. A member whose value is `undefined` is
// left out of the written object, as JSON leaves out undefined members.
import { backupNumber } from './backupNumber';

export type Row = Record<string, unknown>;

/**
 * The member under which this system's export keeps the columns whose stored value the format's
 * members change (a null text written as "", an empty date as today, 0 as null): a restore
 * writes back what was stored. Older documents lack it and read as before.
 */
export const STORED = '_stored';

/**
 * The document's last member: `"values": "as-stored"` says each record's members hold the values
 * as the farm stored them (with `_stored` where the format's member says otherwise), so a
 * restore takes them as they stand rather than by the format's rules for older documents.
 */
export const VALUES = 'values';
export const AS_STORED = 'as-stored';

/** Neither missing nor null. */
export const present = (value: unknown) => value !== undefined && value !== null;

/** The column as received; missing stays missing. */
export const copy = (row: Row, key: string): unknown => row[key];

/** The first present, non-null column, else the last one as received. */
export function firstOf(row: Row, ...keys: string[]): unknown {
  for (const key of keys) if (present(row[key])) return row[key];
  return row[keys[keys.length - 1]];
}

/** A number always: `backupNumber` of the column. */
export const num = (row: Row, key: string, fallback = 0): number => backupNumber(row[key], fallback);

/** The number of the first present, non-null column, else 0. */
export function numFirst(row: Row, ...keys: string[]): number {
  for (const key of keys) if (present(row[key])) return backupNumber(row[key]);
  return 0;
}

/** Null when missing or null; else the number. */
export const numOrNull = (row: Row, key: string): number | null =>
  present(row[key]) ? backupNumber(row[key]) : null;

/** Null when missing, null, 0 or empty text; else the number. */
export function numOrNullWhenZero(row: Row, key: string): number | null {
  const value = row[key];
  if (!present(value) || value === 0 || value === '') return null;
  return backupNumber(value);
}

/** The named columns copied, in the order given. */
export function copyAll(row: Row, keys: readonly string[]): Row {
  const out: Row = {};
  for (const key of keys) out[key] = row[key];
  return out;
}

/** The embedded child rows of a column, or an empty list. */
export const childRows = (row: Row, key: string): Row[] =>
  Array.isArray(row[key]) ? (row[key] as Row[]) : [];
