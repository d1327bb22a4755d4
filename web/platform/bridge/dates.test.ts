import { afterAll, describe, expect, it, vi } from 'vitest';
import {
  formatDate,
  formatDateShort,
  isoToDisplayDate,
  parseDate,
  startOfDay,
  toDisplayDate,
  toIsoDate,
  toIsoDateLoose,
} from './dates';

const originalTz = process.env.TZ;
afterAll(() => {
  process.env.TZ = originalTz;
  vi.useRealTimers();
});

const conversions: [string, (t: string) => string, string, string][] = [
  ['toIsoDate', toIsoDate, '5/3/2024', '2024-03-05'],
  ['toIsoDate', toIsoDate, '2024-03-05', '2024-03-05'],
  ['toIsoDate', toIsoDate, '20240305', '20240305'],
  ['toIsoDate', toIsoDate, '5/2024', '5/2024'],
  ['toIsoDateLoose', toIsoDateLoose, '5/3/2024', '2024-3-5'],
  ['toIsoDateLoose', toIsoDateLoose, '', ''],
  ['toIsoDateLoose', toIsoDateLoose, '2024-3-5', '2024-3-5'],
  ['toIsoDateLoose', toIsoDateLoose, '5/3', '5/3'],
  ['toDisplayDate', toDisplayDate, '2024-03-05', '05/03/2024'],
  ['toDisplayDate', toDisplayDate, '05/03/2024', '05/03/2024'],
  ['toDisplayDate', toDisplayDate, '', ''],
  ['toDisplayDate', toDisplayDate, 'x', 'x'],
  ['isoToDisplayDate', isoToDisplayDate, '2024-3-5', '5/3/2024'],
  ['formatDateShort', formatDateShort, '2024-03-05', '5 MAR 2024'],
  ['formatDateShort', formatDateShort, '31/12/2023', '31 DIC 2023'],
  ['formatDateShort', formatDateShort, 'no es fecha', 'no es fecha'],
];

// Caracas is UTC-4 all year: the zone where reading a date as UTC shows it a day early.
describe.each(['America/Caracas', 'UTC'])('date helpers in %s', (zone) => {
  const inZone = () => {
    process.env.TZ = zone;
  };

  it.each(conversions)('%s(%j)', (_name, fn, input, expected) => {
    inZone();
    expect(fn(input)).toBe(expected);
  });

  it('reads date-only texts and dd/mm/yyyy as local midnight of that day', () => {
    inZone();
    for (const text of ['2024-03-05', '05/03/2024', '5/3/2024']) {
      const d = parseDate(text);
      expect([d.getFullYear(), d.getMonth(), d.getDate(), d.getHours()]).toEqual([2024, 2, 5, 0]);
      expect(formatDate(d)).toBe('05/03/2024');
    }
    expect(parseDate('2024-03-05T10:00:00Z').toISOString()).toBe('2024-03-05T10:00:00.000Z');
    expect(parseDate('').getTime()).toBe(0);
  });

  it('writes the local day, and empty text for a missing or invalid date', () => {
    inZone();
    expect(formatDate(new Date(2024, 0, 9, 23, 59))).toBe('09/01/2024');
    expect(formatDate(null)).toBe('');
    expect(formatDate(new Date('x'))).toBe('');
    const start = startOfDay(new Date(2024, 4, 12, 18, 30, 5, 9));
    expect([start.getDate(), start.getHours(), start.getMinutes(), start.getMilliseconds()]).toEqual([
      12, 0, 0, 0,
    ]);
  });

  it('shows the epoch for empty text in the local zone', () => {
    inZone();
    expect(formatDateShort('')).toBe(zone === 'UTC' ? '1 ENE 1970' : '31 DIC 1969');
  });

  it("takes today's local date, not the UTC one, after 20:00 west of UTC", () => {
    inZone();
    vi.useFakeTimers();
    // 21:30 in Caracas on 5 March is already 6 March in UTC.
    vi.setSystemTime(new Date('2024-03-06T01:30:00Z'));
    expect(toIsoDate('')).toBe(zone === 'UTC' ? '2024-03-06' : '2024-03-05');
    vi.useRealTimers();
  });
});
