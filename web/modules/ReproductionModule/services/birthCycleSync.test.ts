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
  loadReproductionAnimalSummaries,
  normalizeSpecies,
  syncReproductionCycleForBirth,
} from './birthCycleSync';

afterEach(() => window.localStorage.clear());

const missingFunction = {
  code: 'PGRST202',
  message:
    'Could not find the function public.reproduction_upsert_cycle_for_birth(p_birth_id) in the schema cache',
};

describe('normalizeSpecies', () => {
  it.each([
    ['Búfala', 'bufalo'],
    ['BUFALO', 'bufalo'],
    ['Vaca', 'vacuno'],
    ['vacuno', 'vacuno'],
    ['Toro', 'otro'],
    ['', 'otro'],
    [null, 'otro'],
  ])('%s gives %s', (text, species) => {
    expect(normalizeSpecies(text)).toBe(species);
  });
});

describe('syncReproductionCycleForBirth', () => {
  it('makes no call for an empty birth id', async () => {
    fake.current = createFakeSupabase();
    expect(await syncReproductionCycleForBirth('')).toBeNull();
    expect(fake.current.requests).toEqual([]);
  });

  it('sends the birth id and passes the answer through, an empty answer as an empty object', async () => {
    fake.current = createFakeSupabase();
    fake.current.answer({ data: { cycle_id: 'c1', created: true } }, { data: null });
    expect(await syncReproductionCycleForBirth('b1')).toEqual({ cycle_id: 'c1', created: true });
    expect(await syncReproductionCycleForBirth('b2')).toEqual({});
    expect(fake.current.requests.map((r) => [r.table, r.calls[0][1][0]])).toEqual([
      ['rpc:reproduction_upsert_cycle_for_birth', { p_birth_id: 'b1' }],
      ['rpc:reproduction_upsert_cycle_for_birth', { p_birth_id: 'b2' }],
    ]);
  });

  it.each([
    [missingFunction],
    [{ code: '42883', message: 'function public.reproduction_upsert_cycle_for_birth(uuid) does not exist' }],
    [
      {
        code: 'PGRST205',
        message: "Could not find the table 'public.reproduction_cycles' in the schema cache",
      },
    ],
    [{ message: 'relation "reproduction_cycles" does not exist' }],
  ])('gives null when the database has no reproduction objects (%o)', async (error) => {
    fake.current = createFakeSupabase();
    fake.current.answer({ error });
    expect(await syncReproductionCycleForBirth('b1')).toBeNull();
  });

  it('throws any other failure, with a fallback text when it has none', async () => {
    fake.current = createFakeSupabase();
    fake.current.answer(
      { error: { code: '42501', message: 'Nacimiento ajeno' } },
      { error: { message: '' } },
    );
    await expect(syncReproductionCycleForBirth('b1')).rejects.toThrow('Nacimiento ajeno');
    await expect(syncReproductionCycleForBirth('b1')).rejects.toThrow('No se pudo sincronizar reproduccion');
  });
});

describe('loadReproductionAnimalSummaries', () => {
  it('makes no call for no animals', async () => {
    fake.current = createFakeSupabase();
    expect((await loadReproductionAnimalSummaries([])).size).toBe(0);
    expect(fake.current.requests).toEqual([]);
  });

  it('asks for the active farm and keys rows by animal, a later row replacing an earlier one', async () => {
    fake.current = createFakeSupabase('u1');
    writeActiveHaciendaId('u1', 'h1');
    fake.current.answer({
      data: [
        { animal_id: 'a1', reproduction_status: 'servida', open_days: '40' },
        { animal_id: 'a2', reproduction_status: 'prenada', pregnancy_status: 'confirmed', open_days: 95 },
        { animal_id: 'a1', reproduction_status: 'prenada', open_days: '', last_service_date: '2026-01-02' },
      ],
    });
    const summaries = await loadReproductionAnimalSummaries(['a1', 'a2']);
    expect(fake.current.requests[0].calls[0][1][0]).toEqual({
      p_animal_ids: ['a1', 'a2'],
      p_hacienda_id: 'h1',
    });
    expect(summaries.get('a1')).toEqual({
      animal_id: 'a1',
      reproduction_status: 'prenada',
      pregnancy_status: null,
      open_days: null,
      last_service_date: '2026-01-02',
      next_reproduction_due_date: null,
      last_heat_date: null,
      last_check_date: null,
    });
    expect(summaries.get('a2')).toMatchObject({ pregnancy_status: 'confirmed', open_days: 95 });
  });

  it('gives an empty map when not deployed and throws other failures', async () => {
    fake.current = createFakeSupabase();
    fake.current.answer({ error: missingFunction }, { error: { message: '' } });
    expect((await loadReproductionAnimalSummaries(['a1'])).size).toBe(0);
    await expect(loadReproductionAnimalSummaries(['a1'])).rejects.toThrow(
      'No se pudo cargar resumen reproductivo',
    );
  });
});
