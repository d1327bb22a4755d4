import { describe, expect, it } from 'vitest';
import { readAllRows } from './readAllRows';

/** A table of `total` numbered rows behind a server that returns at most `cap` rows a request. */
function table(total: number, cap: number) {
  const asked: [number, number][] = [];
  const page = async (from: number, to: number) => {
    asked.push([from, to]);
    const end = Math.min(to + 1, from + cap, total);
    return { data: Array.from({ length: Math.max(0, end - from) }, (_, i) => from + i), error: null };
  };
  return { asked, page };
}

describe('readAllRows', () => {
  it.each([
    ['an empty table', 0, 1000, 10, [[0, 9]]],
    [
      'a short last page',
      25,
      1000,
      10,
      [
        [0, 9],
        [10, 19],
        [20, 29],
      ],
    ],
    [
      'an exact multiple, ended by an empty page',
      20,
      1000,
      10,
      [
        [0, 9],
        [10, 19],
        [20, 29],
      ],
    ],
    [
      'a server cap below the page asked for',
      7,
      3,
      10,
      [
        [0, 9],
        [3, 12],
        [6, 15],
      ],
    ],
    [
      'a cap that divides the rows',
      6,
      3,
      10,
      [
        [0, 9],
        [3, 12],
        [6, 15],
      ],
    ],
  ])('reads %s whole, in order, without gaps', async (_name, total, cap, pageRows, asked) => {
    const source = table(total, cap);
    const rows = await readAllRows(source.page, pageRows);
    expect(rows).toEqual(Array.from({ length: total }, (_, i) => i));
    expect(source.asked).toEqual(asked);
  });

  it('asks for a thousand rows a page unless told otherwise', async () => {
    const source = table(1500, 5000);
    expect(await readAllRows(source.page)).toHaveLength(1500);
    expect(source.asked).toEqual([
      [0, 999],
      [1000, 1999],
    ]);
  });

  it('throws the first error and asks for no further page', async () => {
    const failure = new Error('sin conexión');
    const asked: number[] = [];
    const page = async (from: number) => {
      asked.push(from);
      return from === 0 ? { data: [1, 2], error: null } : { data: null, error: failure };
    };
    await expect(readAllRows(page, 2)).rejects.toBe(failure);
    expect(asked).toEqual([0, 2]);
  });
});
