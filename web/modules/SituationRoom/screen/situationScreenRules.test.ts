import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  countPendingAlerts,
  formatUpdatedAgo,
  greetingFor,
  isVisibleInMode,
  primaryOwnerOf,
  rankingKeysForMode,
  rankingTargetModule,
  readStoredPeriod,
  sparklinePath,
  sparklinePoints,
  writeHealthNavHint,
} from './situationScreenRules';
import type { SituationRoomData } from '../data/situationTypes';

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
  sessionStorage.clear();
});

describe('greetingFor', () => {
  it.each([
    ['11:59', 'Buenos días'],
    ['12:00', 'Buenas tardes'],
    ['18:59', 'Buenas tardes'],
    ['19:00', 'Buenas noches'],
    ['00:00', 'Buenos días'],
  ])('%s → %s', (time, greeting) => {
    expect(greetingFor(new Date(`2026-03-05T${time}:00`))).toBe(greeting);
  });
});

describe('formatUpdatedAgo', () => {
  const now = new Date('2026-03-05T12:00:00Z');
  const ago = (s: number) => new Date(now.getTime() - s * 1000).toISOString();
  it.each([
    [30, 'ahora'],
    [-90, 'ahora'],
    [59.4, 'ahora'],
    [60, 'hace 1m'],
    [3570, 'hace 60m'],
    [3600, 'hace 1h'],
    [5400, 'hace 2h'],
  ])('%s seconds → %s', (seconds, text) => {
    expect(formatUpdatedAgo(ago(seconds), now)).toBe(text);
  });
});

describe('what each mode shows', () => {
  it.each([
    ['lecheria', ['milk_per_day', 'pregnancy_rate']],
    ['ceba', ['gdp_ceba']],
    ['mixto', ['milk_per_day', 'gdp_ceba', 'pregnancy_rate']],
  ] as const)('the indicators of %s', (mode, shown) => {
    expect(['milk_per_day', 'gdp_ceba', 'pregnancy_rate'].filter((k) => isVisibleInMode(k, mode))).toEqual(
      shown,
    );
  });

  it('mixto ranks milk producers, ceba gain and cull candidates, in that order', () => {
    expect(rankingKeysForMode('mixto')).toEqual(['top_milk_producers', 'top_gdp_ceba', 'cull_candidates']);
    expect(rankingKeysForMode('lecheria')).toEqual(['top_milk_producers', 'best_mothers', 'cull_candidates']);
    expect(rankingKeysForMode('ceba')).toEqual(['top_gdp_ceba', 'bottom_gdp_ceba', 'ceba_days_by_lote']);
  });

  it.each([
    ['best_mothers', 'milk_weighing'],
    ['bottom_gdp_ceba', 'ceba'],
    ['cull_candidates', 'reproduction'],
    ['something_else', 'inventory'],
  ])('ranking %s leads to %s', (key, target) => expect(rankingTargetModule(key)).toBe(target));

  it('pending alerts add the listed counts, a missing alert counting 0', () => {
    const data = {
      alerts: { treatments_overdue: { count: 3 }, mortality_30d: { count: 2 } },
    } as unknown as SituationRoomData;
    expect(countPendingAlerts(data, ['treatments_overdue', 'mortality_30d', 'documents_expiring'])).toBe(5);
  });
});

describe('the owner and the stored period', () => {
  it.each([
    ['Hacienda La Esperanza', 'La Esperanza'],
    ['  hacienda   El Roble ', 'El Roble'],
    ['Hacienda', 'Hacienda'],
    ['Hato Grande', 'Hato Grande'],
    ['   ', undefined],
    [null, undefined],
  ])('farm %j → owner %j', (name, owner) => expect(primaryOwnerOf(name)).toBe(owner));

  it.each([
    ['abc', '7d'],
    ['ytd', 'ytd'],
    ['90d', '90d'],
  ])('a stored %s reads %s', (stored, period) => {
    localStorage.setItem('sr-kpi-period', stored);
    expect(readStoredPeriod()).toBe(period);
  });

  it('storage that refuses reads gives 7d, and a refused hint is skipped', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(readStoredPeriod()).toBe('7d');
    expect(() => writeHealthNavHint(1000)).not.toThrow();
  });

  it('the health hint asks for overdue treatments and says when', () => {
    writeHealthNavHint(1234);
    expect(JSON.parse(sessionStorage.getItem('health-nav-hint')!)).toEqual({
      filterStatus: 'Vencidos',
      setAt: 1234,
    });
  });
});

describe('the sparkline', () => {
  it('draws a fixed path in the 120-wide box', () => {
    expect(sparklinePath(sparklinePoints([1, 3, 2], 28))).toBe('M2.0 26.0 L60.0 2.0 L118.0 14.0');
  });

  it('draws equal values on the bottom line and nothing for one value', () => {
    expect(sparklinePath(sparklinePoints([5, 5], 28))).toBe('M2.0 26.0 L118.0 26.0');
    expect(sparklinePoints([5], 28)).toEqual([]);
  });
});
