import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { getJoinValue, useJoinColumns, type JoinColumnSpec } from './useJoinColumns';

interface Row {
  animal: string | null;
}
const rowsOf = (...ids: (string | null)[]): Row[] => ids.map((animal) => ({ animal }));

function joinColumn(key: string, loader: JoinColumnSpec<Row>['loader'], enabled = true): JoinColumnSpec<Row> {
  return { key, enabled, rowKey: (row) => row.animal, loader };
}

const countsOf = async (ids: string[]) => new Map(ids.map((id) => [id, id.length] as [string, unknown]));

afterEach(() => vi.restoreAllMocks());

describe('useJoinColumns', () => {
  it('loads once per set of keys: the same keys re-sorted load nothing', async () => {
    const loader = vi.fn(countsOf);
    const columns = [joinColumn('activeTx', loader)];
    const { result, rerender } = renderHook(({ rows }) => useJoinColumns(rows, columns), {
      initialProps: { rows: rowsOf('b', 'a', null, 'a', '') },
    });
    await waitFor(() => expect(getJoinValue(result.current, 'activeTx', 'a')).toBe(1));
    expect(loader).toHaveBeenCalledWith(['a', 'b']);
    rerender({ rows: rowsOf('a', 'b') });
    rerender({ rows: rowsOf('b', 'b', 'a') });
    expect(loader).toHaveBeenCalledTimes(1);
    rerender({ rows: rowsOf('a', 'cc') });
    await waitFor(() => expect(getJoinValue(result.current, 'activeTx', 'cc')).toBe(2));
    expect(loader).toHaveBeenCalledTimes(2);
  });

  it('gives an empty map without a query when every key is empty, and nothing while off', async () => {
    const loader = vi.fn(countsOf);
    const { result } = renderHook(() =>
      useJoinColumns(rowsOf(null, ''), [joinColumn('on', loader), joinColumn('off', loader, false)]),
    );
    await waitFor(() => expect(result.current.on).toBeInstanceOf(Map));
    expect(result.current.on.size).toBe(0);
    expect(result.current.off).toBeUndefined();
    expect(loader).not.toHaveBeenCalled();
  });

  it('turns a failing loader into an empty join and one warning, and keeps the others', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const failure = new Error('relation "public.active_treatments" does not exist');
    const { result } = renderHook(() =>
      useJoinColumns(rowsOf('a'), [
        joinColumn('activeTx', () => Promise.reject(failure)),
        joinColumn('motherLote', countsOf),
      ]),
    );
    await waitFor(() => expect(getJoinValue(result.current, 'motherLote', 'a')).toBe(1));
    expect(getJoinValue(result.current, 'activeTx', 'a')).toBeUndefined();
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn).toHaveBeenCalledWith('[useJoinColumns] loader "activeTx" failed:', failure);
  });

  it('drops a load overtaken by a newer one', async () => {
    const pending: Record<string, (value: Map<string, unknown>) => void> = {};
    const loader = (ids: string[]) =>
      new Promise<Map<string, unknown>>((resolve) => {
        pending[ids.join()] = resolve;
      });
    const columns = [joinColumn('lastWeighing', loader)];
    const { result, rerender } = renderHook(({ rows }) => useJoinColumns(rows, columns), {
      initialProps: { rows: rowsOf('old') },
    });
    rerender({ rows: rowsOf('new') });
    await act(async () => pending.new(new Map([['new', 'fresh']])));
    expect(getJoinValue(result.current, 'lastWeighing', 'new')).toBe('fresh');
    await act(async () => pending.old(new Map([['old', 'stale']])));
    expect(getJoinValue(result.current, 'lastWeighing', 'old')).toBeUndefined();
    expect(getJoinValue(result.current, 'lastWeighing', 'new')).toBe('fresh');
  });

  it('empties the results at once when every join is switched off', async () => {
    const { result, rerender } = renderHook(
      ({ on }) => useJoinColumns(rowsOf('a'), [joinColumn('j', countsOf, on)]),
      {
        initialProps: { on: true },
      },
    );
    await waitFor(() => expect(getJoinValue(result.current, 'j', 'a')).toBe(1));
    rerender({ on: false });
    expect(result.current).toEqual({});
  });
});

describe('getJoinValue', () => {
  it('has nothing for an empty key, an unknown join or an unknown row', () => {
    const results = { j: new Map([['a', 2]]) };
    expect([
      getJoinValue(results, 'j', 'a'),
      getJoinValue(results, 'j', ''),
      getJoinValue(results, 'x', 'a'),
      getJoinValue(results, 'j', 'b'),
    ]).toEqual([2, undefined, undefined, undefined]);
  });
});
