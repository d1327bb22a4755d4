import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { callsOf, createFakeSupabase } from '../testing/fakeSupabase';

const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeSupabase> | null }));
vi.mock('../supabase', () => ({
  get supabase() {
    return fake.current!.client;
  },
}));
vi.mock('../queryClient', () => ({ queryClient: { invalidateQueries: vi.fn() } }));

import { setHaciendasLoadState, writeActiveHaciendaId } from '../serviceContext';
import {
  clearAnimalCache,
  findAnimalByIdentifiers,
  loadAnimals,
  searchAnimals,
  updateAnimal,
} from './animalService';

const rosa = { id: 'a1', code: 'AR-1', display_name: 'Rosa', chip_code: '900111' };
const luna = { id: 'a2', code: 'AR-2', display_name: 'Luna', chip_code: '900222' };

beforeEach(() => {
  fake.current = createFakeSupabase('user-1');
  setHaciendasLoadState('populated');
  writeActiveHaciendaId('user-1', 'farm-a');
  clearAnimalCache();
});
afterEach(() => window.localStorage.clear());

describe('animal cache', () => {
  it('loads the farm once and answers name searches from memory', async () => {
    fake.current!.answer({ data: [rosa, luna] });
    const first = await loadAnimals();
    expect(await loadAnimals()).toBe(first);
    expect(await searchAnimals('  ROSA ')).toEqual([rosa]);
    expect(fake.current!.requests).toHaveLength(1);
    const [load] = fake.current!.requests;
    expect(callsOf(load, 'eq')).toEqual([
      ['user_id', 'user-1'],
      ['hacienda_id', 'farm-a'],
    ]);
    expect(callsOf(load, 'range')).toEqual([[0, 19_999]]);
  });

  it('asks the database when the cached fields have no match (chips are not cached fields)', async () => {
    fake.current!.answer({ data: [rosa, luna] }, { data: [luna] });
    await loadAnimals();
    expect(await searchAnimals('900222')).toEqual([luna]);
    const search = fake.current!.requests[1];
    expect(callsOf(search, 'or')[0][0]).toContain('chip_code.ilike."%900222%"');
    expect(callsOf(search, 'limit')).toEqual([[20]]);
  });

  it('asks the database after a switch to another farm', async () => {
    fake.current!.answer({ data: [rosa] }, { data: [] });
    await loadAnimals();
    writeActiveHaciendaId('user-1', 'farm-b');
    expect(await searchAnimals('rosa')).toEqual([]);
    expect(fake.current!.requests).toHaveLength(2);
  });

  it('makes no request for blank text or blank identifiers', async () => {
    expect(await searchAnimals('   ')).toEqual([]);
    expect(await findAnimalByIdentifiers({ code: ' ', chip: '', practical: undefined })).toBeNull();
    expect(fake.current!.requests).toHaveLength(0);
  });
});

describe('updateAnimal', () => {
  it('fails, keeping the cache, when no row of the active farm was changed', async () => {
    fake.current!.answer({ data: [rosa] }, { data: [] });
    const list = await loadAnimals();
    await expect(updateAnimal('a1', { display_name: 'Rosita' })).rejects.toThrow(
      /no existe en la hacienda activa/,
    );
    expect(await loadAnimals()).toBe(list);
  });

  it('passes a database error on unchanged and drops the cache after a success', async () => {
    const duplicate = { code: '23505', message: 'animals_user_code_live_unique' };
    fake.current!.answer({ data: [rosa] }, { error: duplicate }, { data: [{ id: 'a1' }] });
    await loadAnimals();
    await expect(updateAnimal('a1', { code: 'AR-2' })).rejects.toBe(duplicate);
    await updateAnimal('a1', { code: 'AR-9' });
    fake.current!.answer({ data: [] });
    expect(await loadAnimals()).toEqual([]);
  });
});
