import { act, renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import type { ReportColumn } from '../reportTypes';
import { useReportBuilder } from './useReportBuilder';

type Row = { id: string };
const columns: ReportColumn<Row>[] = [
  { key: 'a', header: 'A' },
  { key: 'b', header: 'B' },
  { key: 'c', header: 'C' },
];
const KEY = 'report-preset:inventory:user-1';
const options = {
  moduleId: 'inventory',
  scopeKey: 'user-1',
  allColumns: columns,
  defaultHiddenKeys: ['c'],
  getRowId: (r: Row) => r.id,
};
const stored = () => JSON.parse(localStorage.getItem(KEY)!);

beforeEach(() => localStorage.clear());

describe('useReportBuilder', () => {
  it('starts from the defaults, hides default-hidden keys and writes its state at once', () => {
    const { result } = renderHook(() => useReportBuilder(options));
    expect(result.current.columns.map((c) => c.key)).toEqual(['a', 'b']);
    expect(stored()).toEqual({
      version: 1,
      columnConfig: [
        { key: 'a', header: 'A', enabled: true, order: 0 },
        { key: 'b', header: 'B', enabled: true, order: 1 },
        { key: 'c', header: 'C', enabled: false, order: 2 },
      ],
      selectedIds: [],
      mode: 'filtered',
      format: 'pdf',
    });
  });

  it.each([
    ['another version', { version: 2 }],
    ['an unknown mode', { mode: 'todo' }],
    ['selected ids that are no list', { selectedIds: 'x' }],
    ['an unknown format', { format: 'docx' }],
  ])('ignores a stored copy with %s and replaces it', (_what, change) => {
    const bad = {
      version: 1,
      columnConfig: [],
      selectedIds: ['r1'],
      mode: 'selected',
      format: 'csv',
      ...change,
    };
    localStorage.setItem(KEY, JSON.stringify(bad));
    const { result } = renderHook(() => useReportBuilder(options));
    expect(result.current.mode).toBe('filtered');
    expect(stored().selectedIds).toEqual([]);
  });

  it('reads a stored copy, reports only picked rows in "selected" mode, and keeps choices', () => {
    localStorage.setItem(
      KEY,
      JSON.stringify({
        version: 1,
        columnConfig: [{ key: 'b', header: 'B', enabled: true, order: 0 }],
        selectedIds: ['r3', 'gone'],
        mode: 'selected',
        format: 'csv',
      }),
    );
    const { result } = renderHook(() => useReportBuilder(options));
    expect(result.current.columns.map((c) => c.key)).toEqual(['b', 'a']);
    expect(result.current.format).toBe('csv');
    const rows = [{ id: 'r1' }, { id: 'r3' }];
    expect(result.current.resolveRows(rows)).toEqual([{ id: 'r3' }]);
    act(() => result.current.setSelectedIds(new Set()));
    expect(result.current.resolveRows(rows)).toEqual([]);
    act(() => result.current.setMode('filtered'));
    expect(result.current.resolveRows(rows)).toBe(rows);
    expect(stored().mode).toBe('filtered');
  });

  it('reset forgets the stored copy and goes back to the defaults', () => {
    const { result } = renderHook(() => useReportBuilder(options));
    act(() => result.current.setFormat('xlsx'));
    act(() => result.current.reset());
    expect(result.current.format).toBe('pdf');
    expect(localStorage.getItem(KEY)).toBeNull();
  });
});
