import { describe, expect, it } from 'vitest';
import type { AggregatorKind, ReportColumn } from '../reportTypes';
import { computeAggregate, formatAggregate, groupRowsByKey, totalCells } from './aggregates';

const col = (aggregator?: AggregatorKind): ReportColumn => ({ key: 'v', header: 'V', aggregator });
const rows = (...values: unknown[]) => values.map((v) => ({ v }));

describe('aggregates', () => {
  it.each<[AggregatorKind | undefined, unknown[], number | null, string]>([
    [undefined, [1, 2], null, '—'],
    ['count', [0, '', null, 'x'], 2, '2'],
    ['avg', [3, '4', 'x'], 3.5, '3.50'],
    ['sum', [2, 3], 5, '5'],
    ['min', [4, '-1', 9], -1, '-1'],
    ['max', [4, '', 9.25], 9.25, '9.25'],
    ['median', [5, 1, 3, 10], 4, '4'],
    ['median', [5, 1, 3], 3, '3'],
    ['sum', ['', 'x'], null, '—'],
  ])('%s over %j', (kind, values, value, text) => {
    const c = col(kind);
    expect(computeAggregate(c, rows(...values))).toBe(value);
    expect(formatAggregate(c, computeAggregate(c, rows(...values)))).toBe(text);
  });

  it("writes an aggregate with the column's own format", () => {
    expect(formatAggregate({ ...col('sum'), aggregatorFormat: (n) => `${n} L` }, 12)).toBe('12 L');
  });

  it('groups in order of first appearance, empty values together as "(sin valor)"', () => {
    const groups = groupRowsByKey([{ l: 'B' }, { l: '' }, { l: 'A' }, { l: 'B' }, {}], 'l');
    expect(groups.map((g) => [g.label, g.rows.length])).toEqual([
      ['B', 2],
      ['(sin valor)', 2],
      ['A', 1],
    ]);
  });

  it('puts the label in the first column without an aggregate and leaves later gaps empty', () => {
    const columns: ReportColumn[] = [
      { key: 'n', header: 'N', aggregator: 'count' },
      { key: 'a', header: 'A' },
      { key: 'v', header: 'V', aggregator: 'sum' },
      { key: 'b', header: 'B' },
    ];
    expect(
      totalCells(
        columns,
        [
          { n: 'x', v: 2 },
          { n: 'y', v: 3 },
        ],
        'TOTAL',
      ),
    ).toEqual({
      cells: ['2', 'TOTAL', '5', null],
      labelIndex: 1,
    });
  });
});
