import { useEffect, useRef, useState } from 'react';

/** One optional join of a report. */
export interface JoinColumnSpec<Row> {
  key: string;
  enabled: boolean;
  rowKey: (row: Row) => string | null | undefined;
  loader: (ids: string[]) => Promise<Map<string, unknown>>;
}

/** Join key → row key → value. */
export type JoinResults = Record<string, Map<string, unknown>>;

const EMPTY: JoinResults = {};

/** Identifies a set of switched-on joins and the row keys they need, whatever the row order. */
export function joinSignature<Row>(rows: readonly Row[], columns: readonly JoinColumnSpec<Row>[]): string {
  return columns
    .map((column) => {
      if (!column.enabled) return `${column.key}:off`;
      const keys = rowKeysOf(rows, column);
      return `${column.key}:on:${keys.length}:${keys.join(',')}`;
    })
    .join('|');
}

function rowKeysOf<Row>(rows: readonly Row[], column: JoinColumnSpec<Row>): string[] {
  const keys = new Set<string>();
  for (const row of rows) {
    const key = column.rowKey(row);
    if (key) keys.add(key);
  }
  return [...keys].sort();
}

/**
 * The values of the switched-on joins for the rows' keys. Loads once per distinct signature;
 * a failing loader costs only its own join; a load overtaken by a newer one is dropped.
 */
export function useJoinColumns<Row>(
  rows: readonly Row[],
  columns: readonly JoinColumnSpec<Row>[],
): JoinResults {
  const [results, setResults] = useState<JoinResults>(EMPTY);
  const lastSignature = useRef<string | null>(null);
  const mounted = useRef(true);
  const signature = joinSignature(rows, columns);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    if (signature === lastSignature.current) return;
    lastSignature.current = signature;
    const enabled = columns.filter((column) => column.enabled);
    if (enabled.length === 0) {
      setResults(EMPTY);
      return;
    }
    void Promise.all(
      enabled.map(async (column): Promise<[string, Map<string, unknown>]> => {
        const keys = rowKeysOf(rows, column);
        if (keys.length === 0) return [column.key, new Map()];
        try {
          return [column.key, await column.loader(keys)];
        } catch (error) {
          console.warn(`[useJoinColumns] loader "${column.key}" failed:`, error);
          return [column.key, new Map()];
        }
      }),
    ).then((loaded) => {
      if (!mounted.current || lastSignature.current !== signature) return;
      setResults(Object.fromEntries(loaded));
    });
    // The signature stands for the rows and the columns; reloading on their identity would load
    // again for every re-sorted list.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [signature]);

  return results;
}

/** A join's value for a row key; undefined when the key is empty or nothing was loaded for it. */
export function getJoinValue(
  results: JoinResults,
  joinKey: string,
  rowKey: string | null | undefined,
): unknown {
  if (!rowKey) return undefined;
  return results[joinKey]?.get(rowKey);
}
