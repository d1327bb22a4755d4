import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeSupabase } from '@/core/testing/fakeSupabase';

const fake = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return fake.client;
  },
}));

import { loadActiveTreatmentCounts, loadCalvingMetrics, loadLastWeights } from './joinLoaders';

let db: ReturnType<typeof createFakeSupabase>;
beforeEach(() => {
  db = createFakeSupabase();
  fake.client = db.client;
});

const idsSent = () => db.requests.map((r) => (r.calls.find(([m]) => m === 'in')?.[1][1] as string[]).length);

describe('join loaders', () => {
  it('asks in batches of 500: 1,001 ids give 500, 500 and 1', async () => {
    const ids = Array.from({ length: 1001 }, (_, i) => `id-${i}`);
    await loadActiveTreatmentCounts([...ids, ids[0], '']);
    expect(idsSent()).toEqual([500, 500, 1]);
  });

  it('sends no query without ids', async () => {
    expect((await loadLastWeights(['', ''])).size).toBe(0);
    expect(db.requests).toEqual([]);
  });

  it('fails with the database error of any batch', async () => {
    db.answer({ data: [] }, { error: { code: '42P01', message: 'relation does not exist' } });
    const ids = Array.from({ length: 600 }, (_, i) => `id-${i}`);
    await expect(loadActiveTreatmentCounts(ids)).rejects.toMatchObject({ code: '42P01' });
  });

  it('counts active treatments per animal', async () => {
    db.answer({ data: [{ animal_uuid: 'a' }, { animal_uuid: 'b' }, { animal_uuid: 'a' }] });
    expect([...(await loadActiveTreatmentCounts(['a', 'b', 'c']))]).toEqual([
      ['a', 2],
      ['b', 1],
    ]);
  });

  it('keeps the newest numeric weight of each animal', async () => {
    db.answer({
      data: [
        { animal_id: 'a', weight: '331.5', event_date: '2024-05-02' },
        { animal_id: 'a', weight: 300, event_date: '2024-04-01' },
        { animal_id: 'b', weight: null, event_date: '2024-05-01' },
        { animal_id: 'b', weight: 280, event_date: '2024-03-01' },
      ],
    });
    const last = await loadLastWeights(['a', 'b']);
    expect(Object.fromEntries(last)).toEqual({
      a: { weight: 331.5, date: '2024-05-02' },
      b: { weight: 280, date: '2024-03-01' },
    });
  });

  it('computes calving metrics per mother, restricted to the farm, skipping rows without a calving', async () => {
    db.answer({
      data: [
        { mother_animal_id: 'm', calving_date: '2022-01-10', conception_date: null, closed_at: null },
        { mother_animal_id: 'm', calving_date: '2023-01-20', conception_date: null, closed_at: null },
        { mother_animal_id: 'm', calving_date: null, conception_date: null, closed_at: null },
        { mother_animal_id: null, calving_date: '2023-01-20', conception_date: null, closed_at: null },
      ],
    });
    const metrics = await loadCalvingMetrics(['m'], 'farm-1');
    expect(metrics.get('m')).toMatchObject({ parity: 2, iciDaysAvg: 375 });
    expect(metrics.size).toBe(1);
    expect(db.requests[0].calls).toContainEqual(['eq', ['hacienda_id', 'farm-1']]);
    expect(db.requests[0].calls).toContainEqual(['is', ['deleted_at', null]]);
  });
});
