import { afterAll, afterEach, describe, expect, it, vi } from 'vitest';
import {
  addDays,
  daysBetween,
  farmDayOf,
  farmInstant,
  farmTimeZone,
  farmToday,
  farmTodayDate,
  formatFarmDateTime,
  localDayOf,
  setFarmTimeZone,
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

// The farm's day is reckoned in the farm's zone, whatever zone this device is in.
describe("the farm's day", () => {
  afterEach(() => {
    setFarmTimeZone(null);
    process.env.TZ = originalTz;
  });

  const instants: [string, string, string, string][] = [
    // zone, instant, the farm's date, the device's (Tokyo) date
    ['America/Caracas', '2026-12-17T01:30:00Z', '2026-12-16', '2026-12-17'],
    ['Asia/Tokyo', '2026-12-16T23:30:00Z', '2026-12-17', '2026-12-17'],
    ['America/New_York', '2026-03-08T04:30:00Z', '2026-03-07', '2026-03-08'],
    ['America/New_York', '2026-03-08T06:30:00Z', '2026-03-08', '2026-03-08'],
  ];

  it.each(instants)('in %s at %s today is %s', (zone, at, farmDate, deviceDate) => {
    process.env.TZ = 'Asia/Tokyo';
    setFarmTimeZone(zone);
    const now = new Date(at);
    expect(localDayOf(now)).toBe(deviceDate);
    expect(farmToday(now)).toBe(farmDate);
    expect(farmDayOf(at)).toBe(farmDate);
    expect(localDayOf(farmTodayDate(now))).toBe(farmDate);
  });

  it("fills an empty date with the farm's today", () => {
    setFarmTimeZone('America/Caracas');
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2026-12-17T01:30:00Z'));
    expect(toIsoDate('')).toBe('2026-12-16');
    vi.useRealTimers();
  });

  it("keeps this device's zone for a zone the platform does not know, never UTC", () => {
    process.env.TZ = 'America/Caracas';
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    setFarmTimeZone('Marte/Olimpo');
    expect(farmTimeZone()).toBe('America/Caracas');
    expect(farmToday(new Date('2026-12-17T01:30:00Z'))).toBe('2026-12-16');
    expect(error).toHaveBeenCalled();
    error.mockRestore();
  });

  it.each([
    ['2026-03-07', '2026-03-09', 2],
    ['2026-03-09', '2026-03-07', -2],
    ['28/02/2024', '01/03/2024', 2],
    ['2025-12-31', '2026-01-01', 1],
    ['2026-11-01', '2026-11-01', 0],
    // A stored instant counts by its farm day: 21:30 in Caracas on 16 December.
    ['2026-12-17T01:30:00Z', '2026-12-16', 0],
  ])('from %s to %s is %i whole calendar days', (from, to, days) => {
    process.env.TZ = 'Europe/Madrid';
    setFarmTimeZone('America/Caracas');
    expect(daysBetween(from, to)).toBe(days);
  });

  it.each([
    // Leap days: every fourth year, not a century unless it divides by 400.
    ['2024-02-28', '2024-03-01', 2],
    ['2023-02-28', '2023-03-01', 1],
    ['1900-02-28', '1900-03-01', 1],
    ['2000-02-28', '2000-03-01', 2],
    ['2100-02-28', '2100-03-01', 1],
    // Across the clock changes of the device's zone a day is still one day.
    ['2026-03-28', '2026-03-30', 2],
    ['2026-10-24', '2026-10-26', 2],
    ['1969-12-31', '1970-01-01', 1],
    ['0100-03-01', '2026-01-01', 703_398],
    // Forms other than the stored one are read as before: short parts, spaces, display form.
    ['2024-1-5', '2024-01-06', 1],
    [' 2024-01-05 ', '2024-01-06', 1],
    ['05/01/2024', '2024-01-06', 1],
  ])('from %s to %s is %i days in any zone', (from, to, days) => {
    for (const zone of ['Europe/Madrid', 'America/Caracas', 'Pacific/Kiritimati']) {
      process.env.TZ = zone;
      setFarmTimeZone(zone);
      expect(daysBetween(from, to)).toBe(days);
    }
  });

  it('counts each stored day of four centuries as the calendar does', () => {
    const start = Date.UTC(1899, 0, 1);
    for (let day = 0; day < 146_097; day += 1) {
      const moment = new Date(start + day * 86_400_000);
      const text = moment.toISOString().slice(0, 10);
      expect(daysBetween('1899-01-01', text)).toBe(day);
    }
  });

  it.each([
    ['2024-02-30'],
    [''],
    ['mañana'],
    ['31/02/2024'],
    ['2023-02-29'],
    ['1900-02-29'],
    ['2024-13-01'],
    ['2024-00-10'],
    ['2024-01-00'],
    ['2024-04-31'],
    ['0050-01-01'],
    ['2024/01/05'],
    ['2024-01-0x'],
  ])('counts no days from %j', (text) => {
    expect(daysBetween(text, '2024-03-01')).toBeNaN();
  });

  it.each([
    ['2024-02-28', 1, '2024-02-29'],
    ['2024-03-01', -1, '2024-02-29'],
    ['2025-12-31', 1, '2026-01-01'],
    ['2026-03-07', 30, '2026-04-06'],
    ['no es fecha', 1, ''],
  ])('%s moved by %i days is %j', (day, n, moved) => {
    expect(addDays(day, n)).toBe(moved);
  });

  it("puts a wall-clock hour on the farm's clock, across the March change", () => {
    process.env.TZ = 'Asia/Tokyo';
    setFarmTimeZone('America/New_York');
    expect(farmInstant('2026-03-07', '08:00').toISOString()).toBe('2026-03-07T13:00:00.000Z');
    expect(farmInstant('2026-03-08', '08:00').toISOString()).toBe('2026-03-08T12:00:00.000Z');
    expect(farmInstant('08/03/2026').toISOString()).toBe('2026-03-08T05:00:00.000Z');
  });

  it("shows an instant on the farm's clock", () => {
    process.env.TZ = 'UTC';
    setFarmTimeZone('America/Caracas');
    expect(formatFarmDateTime('2026-12-16T20:00:00+00:00')).toBe('16/12/2026 16:00');
    expect(formatFarmDateTime(new Date('2026-12-17T01:30:00Z'))).toBe('16/12/2026 21:30');
    expect(formatFarmDateTime('')).toBe('');
    expect(formatFarmDateTime('x')).toBe('');
  });
});
