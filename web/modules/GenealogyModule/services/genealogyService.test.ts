import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { callsOf, createFakeSupabase } from '@/core/testing/fakeSupabase';

const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeSupabase> | null }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return fake.current!.client;
  },
}));

import { writeActiveHaciendaId } from '@/core/serviceContext';
import {
  GENEALOGY_NOT_DEPLOYED_MESSAGE,
  loadGenealogyFamily,
  loadGenealogyQueue,
  registerAnimalDeath,
  resolveGenealogyReference,
  runGenealogyBackfill,
  searchGenealogyAnimals,
} from './genealogyService';

beforeEach(() => {
  fake.current = createFakeSupabase();
  writeActiveHaciendaId('user-1', 'farm-1');
});
afterEach(() => window.localStorage.clear());

const args = (i = 0) => fake.current!.requests[i].calls[0][1][0] as Record<string, unknown>;

describe('genealogy service', () => {
  it('searches with the term as typed, the limit and the active farm', async () => {
    fake.current!.answer({ data: [{ animal_id: 'a', code: '10' }] });
    expect(await searchGenealogyAnimals(' 10 ')).toEqual([{ animal_id: 'a', code: '10' }]);
    expect(args()).toEqual({ p_term: ' 10 ', p_limit: 20, p_hacienda_id: 'farm-1' });
  });

  it.each([
    ['search', () => searchGenealogyAnimals('x'), 'No se pudo buscar animales'],
    ['family', () => loadGenealogyFamily('x'), 'No se pudo cargar la genealogia'],
    ['backfill', () => runGenealogyBackfill(), 'No se pudo ejecutar el backfill'],
    ['queue', () => loadGenealogyQueue(), 'No se pudo cargar la cola genealogica'],
  ])(
    '%s: a missing function reads as the module not installed, else its text or a default',
    async (_n, run, fallback) => {
      fake.current!.answer({
        error: { message: 'Could not find the function public.f(x) in the schema cache' },
      });
      await expect(run()).rejects.toThrow(GENEALOGY_NOT_DEPLOYED_MESSAGE);
      fake.current!.answer({ error: { message: 'function public.f() does not exist' } });
      await expect(run()).rejects.toThrow(GENEALOGY_NOT_DEPLOYED_MESSAGE);
      fake.current!.answer({ error: { message: 'Sin permiso' } });
      await expect(run()).rejects.toThrow('Sin permiso');
      fake.current!.answer({ error: {} });
      await expect(run()).rejects.toThrow(fallback);
    },
  );

  it('answers null for an empty family and fills missing lists', async () => {
    fake.current!.answer({ data: null }, { data: { root: { id: 'r', code: 'R' } } });
    expect(await loadGenealogyFamily('X123', 3, 3)).toBeNull();
    expect(args()).toEqual({
      p_code: 'X123',
      p_ancestor_depth: 3,
      p_descendant_depth: 3,
      p_hacienda_id: 'farm-1',
    });
    expect(await loadGenealogyFamily('R')).toEqual({
      root: { id: 'r', code: 'R' },
      ancestors: [],
      descendants: [],
    });
  });

  it('reads pending, live queue rows of the farm, oldest first, with their birth', async () => {
    fake.current!.answer({ data: [] });
    await loadGenealogyQueue();
    const request = fake.current!.requests[0];
    expect(request.table).toBe('genealogy_resolution_queue');
    expect(callsOf(request, 'select')[0][0]).toContain('birth:births(child_code, date)');
    expect(callsOf(request, 'eq')).toEqual([
      ['user_id', 'user-1'],
      ['status', 'pending'],
      ['hacienda_id', 'farm-1'],
    ]);
    expect(callsOf(request, 'is')).toEqual([['deleted_at', null]]);
    expect(callsOf(request, 'order')).toEqual([['created_at', { ascending: true }]]);
    expect(callsOf(request, 'range')).toEqual([[0, 19999]]);
  });

  it('passes a resolve warning on, and the database text of a failure without translation', async () => {
    fake.current!.answer(
      { data: { status: 'resolved', warning: 'sin ciclo' } },
      { data: { status: 'discarded' } },
    );
    expect(await resolveGenealogyReference('q1', 'a1')).toEqual({ warning: 'sin ciclo' });
    expect(await resolveGenealogyReference('q1', null)).toEqual({});
    expect(args(1)).toEqual({ p_queue_id: 'q1', p_animal_id: null });
    fake.current!.answer({ error: { message: 'function does not exist' } }, { error: {} });
    await expect(resolveGenealogyReference('q1', null)).rejects.toThrow('function does not exist');
    await expect(resolveGenealogyReference('q1', null)).rejects.toThrow('No se pudo resolver la referencia');
  });

  it('sends a death without cause as "No especificada" and empty notes as null', async () => {
    await registerAnimalDeath({ animal_id: 'a1', date: '2025-03-07', cause: '', notes: '' });
    expect(args()).toEqual({
      p_animal_id: 'a1',
      p_date: '2025-03-07',
      p_cause: 'No especificada',
      p_notes: null,
    });
    fake.current!.answer({ error: {} });
    await expect(
      registerAnimalDeath({ animal_id: 'a1', date: '2025-03-07', cause: 'Otra', notes: '' }),
    ).rejects.toThrow('No se pudo registrar la muerte');
  });
});
