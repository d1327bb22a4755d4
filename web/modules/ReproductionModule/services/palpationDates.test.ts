import { describe, expect, it } from 'vitest';
import { gestationMonthsSince, serviceDateFromGestationMonths } from './palpationService';

describe('serviceDateFromGestationMonths', () => {
  it.each([
    [1, '2026-03-31', '2026-02-28'],
    [1, '2024-03-31', '2024-02-29'],
    [0, '2026-03-31', '2026-03-31'],
    [12, '2026-03-31', '2025-03-31'],
    [2.5, '2026-03-31', '2025-12-31'],
    [2.4, '2026-03-31', '2026-01-31'],
  ])('%s months on %s gives %s', (months, today, date) => {
    expect(serviceDateFromGestationMonths(months, today)).toBe(date);
  });
});

describe('gestationMonthsSince', () => {
  it.each([
    ['2026-01-31', '2026-02-01', 1],
    ['2025-11-15', '2026-02-01', 3],
    ['2026-03-01', '2026-02-01', 0],
  ])('from %s to %s counts %s', (date, today, months) => {
    expect(gestationMonthsSince(date, today)).toBe(months);
  });
});
