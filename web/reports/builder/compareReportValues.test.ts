import { describe, expect, it } from 'vitest';
import { compareReportValues } from './compareReportValues';

const sign = (n: number) => Math.sign(n);

describe('compareReportValues', () => {
  it.each<[unknown, unknown, number]>([
    ['', undefined, 0],
    ['', 'a', 1],
    [5, null, -1],
    [2, 10, -1],
    [false, true, -1],
    ['12/05/24', '01/06/2023', 1],
    ['3-1-2024', '2024-01-02', 1],
    ['3.5 kg', '12 kg', -1],
    ['1.234,56', '2', -1],
    ['Bs. 1.234,56', 'Bs. 1.5', 1], // two points: text, numeric-aware
    ['árbol', 'Arbol', 0],
    ['lote 2', 'lote 10', -1],
  ])('%j against %j', (a, b, expected) => {
    expect(sign(compareReportValues(a, b))).toBe(expected);
  });

  it('sorts a date column as dates, not as text', () => {
    const shown = ['12/05/24', '3/1/2024', '2023-12-31'];
    expect([...shown].sort(compareReportValues)).toEqual(['2023-12-31', '3/1/2024', '12/05/24']);
  });
});
