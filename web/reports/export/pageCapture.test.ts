import { describe, expect, it } from 'vitest';
import { rowsForBand, singleCanvasScale, type RowBox } from './pageCapture';

// Five 20 px rows under a 100 px header: 100-120, 120-140, …, 180-200.
const rows: RowBox[] = Array.from({ length: 5 }, (_, i) => ({
  row: {} as Element,
  top: 100 + i * 20,
  bottom: 120 + i * 20,
}));

describe('page capture bands', () => {
  it.each([
    ['a band over the header keeps the first row only', 0, 100, [0, 0]],
    ['a band cutting two rows keeps them and one neighbour each side', 125, 155, [0, 3]],
    ['a band starting on a row edge keeps the row above it as a neighbour', 140, 160, [1, 3]],
    ['a band over the last rows and the footer', 185, 400, [3, 4]],
    ['a band below every row keeps the last row', 300, 400, [4, 4]],
  ] as const)('%s', (_, top, bottom, expected) => {
    expect(rowsForBand(rows, top, bottom)).toEqual(expected);
  });

  it('keeps nothing to trim when the page has no table rows', () => {
    const [first, last] = rowsForBand([], 0, 1000);
    expect(last).toBeLessThan(first);
  });

  it('draws a long page as large as one canvas allows', () => {
    expect(singleCanvasScale(816, 1056, 2)).toBe(2);
    expect(singleCanvasScale(816, 64_000, 2)).toBeCloseTo(0.5);
  });
});
