import { describe, expect, it } from 'vitest';
import { pageEntries, paginate } from './paginate';

describe('paginate', () => {
  it('gives one page and an empty slice for no items', () => {
    expect(paginate([], 25, 1)).toEqual({ items: [], totalPages: 1, safePage: 1 });
  });

  it('clamps a page past the end to the last page', () => {
    const items = Array.from({ length: 51 }, (_, i) => i);
    expect(paginate(items, 25, 9)).toEqual({ items: [50], totalPages: 3, safePage: 3 });
    expect(paginate(items, 25, 2).items).toHaveLength(25);
  });
});

describe('page entries', () => {
  it.each<[number, number, (number | '…')[]]>([
    [1, 10, [1, 2, '…', 10]],
    [5, 10, [1, '…', 4, 5, 6, '…', 10]],
    [10, 10, [1, '…', 9, 10]],
    [4, 10, [1, '…', 3, 4, 5, '…', 10]],
    [3, 10, [1, 2, 3, 4, '…', 10]],
    [4, 7, [1, 2, 3, 4, 5, 6, 7]],
  ])('page %i of %i', (page, total, expected) => {
    expect(pageEntries(page, total)).toEqual(expected);
  });
});
