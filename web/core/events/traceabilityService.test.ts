import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFakeSupabase } from '../testing/fakeSupabase';

const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeSupabase> | null }));
vi.mock('../supabase', () => ({
  get supabase() {
    return fake.current!.client;
  },
}));

import { writeActiveHaciendaId } from '../serviceContext';
import { animalEventLabel, logAnimalEvent } from './traceabilityService';

afterEach(() => window.localStorage.clear());

describe('logAnimalEvent', () => {
  it('never fails its caller, also with nobody signed in', async () => {
    fake.current = createFakeSupabase(null);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await expect(
      logAnimalEvent({ animal_id: 'a1', event_type: 'note', source_module: 'ficha' }),
    ).resolves.toBeUndefined();
    expect(warn.mock.calls[0][0]).toBe('[traceabilityService] logAnimalEvent unexpected error:');
    expect(fake.current.requests).toHaveLength(0);
    warn.mockRestore();
  });

  it('writes the farm only when one is active, and fills the defaults', async () => {
    fake.current = createFakeSupabase('u1');
    await logAnimalEvent({
      animal_id: 'a1',
      event_type: 'note',
      source_module: 'ficha',
      occurred_at: '5/3/2024',
    });
    writeActiveHaciendaId('u1', 'h1');
    await logAnimalEvent({
      animal_id: 'a1',
      event_type: 'note',
      source_module: 'ficha',
      occurred_at: '2024-03-05',
    });
    const rows = fake.current.requests.map((r) => r.calls[0][1][0]);
    expect(rows[0]).toEqual({
      user_id: 'u1',
      animal_id: 'a1',
      event_type: 'note',
      occurred_at: '2024-3-5',
      source_module: 'ficha',
      source_id: null,
      payload: {},
      notes: null,
    });
    expect(rows[1]).toMatchObject({ hacienda_id: 'h1', occurred_at: '2024-03-05' });
  });

  it('labels a type without a label by the type itself', () => {
    expect(animalEventLabel('lote_change')).toBe('Cambio de Lote');
    expect(animalEventLabel('tipo_nuevo')).toBe('tipo_nuevo');
  });
});
