import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  calendarDaysBetween,
  expiryStatusOfDays,
  findShelf,
  getDaysUntilExpiry,
  getExpiryStatus,
  getFileKind,
} from './documentExpiry';

const at = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min);
const expirable = (expiry_date: string | null) => ({ type: 'expirable', expiry_date });

describe('getExpiryStatus', () => {
  it.each([
    [-1, 'expired'],
    [0, 'danger'],
    [7, 'danger'],
    [8, 'warning'],
    [30, 'warning'],
    [31, 'ok'],
    [null, null],
  ])('%j days give %j', (days, status) => {
    expect(expiryStatusOfDays(days)).toBe(status);
  });

  it('has no status for a fixed document with a date or an expirable one without', () => {
    expect(getExpiryStatus({ type: 'fixed', expiry_date: '2025-06-05' })).toBeNull();
    expect(getDaysUntilExpiry(expirable(null))).toBeNull();
    expect(getDaysUntilExpiry(expirable('pronto'))).toBeNull();
  });
});

describe('getDaysUntilExpiry', () => {
  it.each([
    ['2025-06-05', 0],
    ['2025-06-06', 1],
    ['2025-06-04', -1],
    ['05/06/2025', 0],
    ['5/6/2025', 0],
    ['2025-07-05', 30],
  ])('on 5 June 2025 at any hour, %s is %i days away', (expiry, days) => {
    for (const hour of [0, 1, 12, 20, 23]) {
      expect(getDaysUntilExpiry(expirable(expiry), at(2025, 6, 5, hour, 59))).toBe(days);
    }
  });

  it('counts calendar days across a daylight-saving change', () => {
    expect(calendarDaysBetween(at(2025, 3, 29, 23), at(2025, 3, 31))).toBe(2);
    expect(calendarDaysBetween(at(2025, 10, 25), at(2025, 10, 27, 23))).toBe(2);
  });
});

describe('getFileKind', () => {
  it.each([
    ['scan', 'other'],
    ['Foto.JPG', 'image'],
    ['acta.PDF', 'pdf'],
    ['plano.svg', 'image'],
    ['notas.txt', 'other'],
    ['archivo.tar.gz', 'other'],
  ])('%s is %s', (name, kind) => {
    expect(getFileKind(name)).toBe(kind);
  });
});

it('findShelf gives the first shelf with the id, or none', () => {
  const shelves = [{ id: 'a', n: 1 }, { id: 'b' }, { id: 'a', n: 2 }];
  expect(findShelf(shelves, 'a')).toEqual({ id: 'a', n: 1 });
  expect(findShelf(shelves, 'z')).toBeUndefined();
});

describe.each([
  ['America/Caracas', 240],
  ['Asia/Tokyo', -540],
])('on a clock in %s', (zone, offset) => {
  const saved = process.env.TZ;
  beforeEach(() => {
    process.env.TZ = zone;
  });
  afterEach(() => {
    process.env.TZ = saved;
  });

  it('a document due today gives 0 at every hour of the day, tomorrow 1 and yesterday -1', () => {
    expect(at(2025, 6, 5).getTimezoneOffset(), 'the zone is in effect').toBe(offset);
    for (let hour = 0; hour < 24; hour++) {
      const now = at(2025, 6, 5, hour, 30);
      expect(getDaysUntilExpiry(expirable('2025-06-05'), now)).toBe(0);
      expect(getDaysUntilExpiry(expirable('2025-06-06'), now)).toBe(1);
      expect(getDaysUntilExpiry(expirable('04/06/2025'), now)).toBe(-1);
    }
    const today = new Date();
    const iso = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}-${String(today.getDate()).padStart(2, '0')}`;
    expect(getDaysUntilExpiry(expirable(iso))).toBe(0);
  });
});
