import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFakeSupabase } from '@/core/testing/fakeSupabase';

const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeSupabase> | null }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return fake.current!.client;
  },
}));

import { writeActiveHaciendaId } from '@/core/serviceContext';
import {
  DEFAULT_REPRODUCTION_CONFIG,
  loadReproductionConfig,
  reproductionConfigFromRow,
} from './reproductionConfig';

afterEach(() => window.localStorage.clear());

describe('reproductionConfigFromRow', () => {
  it.each([
    [200, 180],
    [10, 20],
    [49.5, 50],
    [null, 20],
    ['abc', 50],
    [undefined, 50],
  ])('vacuno_vwp_days %s reads as %s', (stored, days) => {
    expect(reproductionConfigFromRow({ vacuno_vwp_days: stored }).vacuno.vwpDays).toBe(days);
  });

  it('gives the defaults without a row', () => {
    expect(reproductionConfigFromRow(null)).toEqual({
      vacuno: { vwpDays: 50 },
      bufala: { vwpDays: 60 },
      estrusCycleDays: 21,
      firstPregnancyCheckDays: 30,
      pregnancyRecheckDays: 60,
      visibilityWindowDays: 45,
    });
  });
});

describe('loadReproductionConfig', () => {
  it("falls back from the farm's row to the account-wide one and copies it under the farm's key", async () => {
    fake.current = createFakeSupabase('u1');
    writeActiveHaciendaId('u1', 'h1');
    fake.current.answer({ data: null }, { data: { estrus_cycle_days: 25 } });
    expect((await loadReproductionConfig()).estrusCycleDays).toBe(25);
    expect(JSON.parse(window.localStorage.getItem('reproduction-config:u1:h1')!)).toMatchObject({
      estrus_cycle_days: 25,
    });
  });

  it('answers the local copy on a failure, else the defaults when the table is missing, else fails', async () => {
    fake.current = createFakeSupabase('u1');
    const missing = { error: { code: 'PGRST205', message: 'Could not find the table' } };
    fake.current.answer(missing);
    expect(await loadReproductionConfig()).toEqual(DEFAULT_REPRODUCTION_CONFIG);
    fake.current.answer({ error: { code: '57014', message: 'cancelada' } });
    window.localStorage.clear();
    await expect(loadReproductionConfig()).rejects.toThrow('cancelada');
    window.localStorage.setItem('reproduction-config:u1', JSON.stringify({ vacuno_vwp_days: 70 }));
    fake.current.answer({ error: { code: '57014', message: 'cancelada' } });
    expect((await loadReproductionConfig()).vacuno.vwpDays).toBe(70);
  });
});
