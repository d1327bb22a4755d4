import { describe, expect, it } from 'vitest';
import type { ReportColumn } from '../reportTypes';
import { mergeColumnConfig, moveColumn, resolveVisibleColumns, toPreviewColumn } from './columnConfig';

const cols: ReportColumn[] = ['a', 'b', 'c', 'd'].map((key) => ({ key, header: key.toUpperCase() }));

describe('column configuration', () => {
  it('lays stored choices over the declared columns: new ones after, gone ones dropped, headers declared', () => {
    const stored = [
      { key: 'c', header: 'old C', enabled: false, order: 0 },
      { key: 'a', header: 'A', enabled: true, order: 1 },
      { key: 'gone', header: 'X', enabled: true, order: 2 },
    ];
    expect(mergeColumnConfig(cols, stored, ['d'])).toEqual([
      { key: 'a', header: 'A', enabled: true, order: 1 },
      { key: 'b', header: 'B', enabled: true, order: 4 },
      { key: 'c', header: 'C', enabled: false, order: 0 },
      { key: 'd', header: 'D', enabled: false, order: 6 },
    ]);
  });

  it('shows enabled columns by order, and columns without an entry last, in declared order', () => {
    const config = [
      { key: 'c', header: 'C', enabled: true, order: 0 },
      { key: 'a', header: 'A', enabled: true, order: 5 },
      { key: 'b', header: 'B', enabled: false, order: 1 },
    ];
    expect(resolveVisibleColumns(cols, config).map((c) => c.key)).toEqual(['c', 'a', 'd']);
    const ties = cols.map((c) => ({ key: c.key, header: c.header, enabled: true, order: 1 }));
    expect(resolveVisibleColumns(cols, ties).map((c) => c.key)).toEqual(['a', 'b', 'c', 'd']);
  });

  it('moves an entry past its neighbour in the overall order and renumbers', () => {
    const config = [
      { key: 'a', header: 'A', enabled: true, order: 1 },
      { key: 'adv', header: 'ADV', enabled: true, order: 0 },
      { key: 'b', header: 'B', enabled: true, order: 2 },
    ];
    expect(moveColumn(config, 'a', -1).map((e) => [e.key, e.order])).toEqual([
      ['a', 0],
      ['adv', 1],
      ['b', 2],
    ]);
    expect(moveColumn(config, 'b', 1)).toBe(config);
  });

  it('previews the formatted value when the column has a format', () => {
    const kg: ReportColumn = { key: 'w', header: 'Peso', format: (v) => `${v} kg` };
    expect(toPreviewColumn(kg).accessor({ w: 3.5 })).toBe('3.5 kg');
    expect(toPreviewColumn(cols[0]).accessor({ a: 7 })).toBe(7);
  });
});
