import { describe, expect, it } from 'vitest';
import { normalizeOccurredAt } from './occurredAt';

describe('normalizeOccurredAt', () => {
  it.each([
    ['2024-03-05', '2024-03-05'],
    ['2024-03-05T23:10:00.000Z', '2024-03-05'],
    ['5/3/2024', '2024-3-5'],
    ['05/03/2024', '2024-03-05'],
    ['5/2024', '5/2024'],
    ['ayer', 'ayer'],
  ])('%j is stored as %j', (input, expected) => {
    expect(normalizeOccurredAt(input)).toBe(expected);
  });

  it("defaults to the farm's local date, not the UTC one", () => {
    // 21:30 on 5 March where the farm is; in UTC−4 the UTC date is already the 6th.
    const evening = new Date(2024, 2, 5, 21, 30);
    expect(normalizeOccurredAt(undefined, evening)).toBe('2024-03-05');
    expect(normalizeOccurredAt('', evening)).toBe('2024-03-05');
  });
});
