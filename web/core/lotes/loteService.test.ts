import { beforeEach, expect, it, vi } from 'vitest';
import { createFakeSupabase } from '../testing/fakeSupabase';

const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeSupabase> | null }));
vi.mock('../supabase', () => ({
  get supabase() {
    return fake.current!.client;
  },
}));
const cache = vi.hoisted(() => ({ current: null as import('@tanstack/react-query').QueryClient | null }));
vi.mock('../queryClient', () => ({
  get queryClient() {
    return cache.current!;
  },
}));

import { setHaciendasLoadState, writeActiveHaciendaId } from '../serviceContext';
import { loteKeys } from './loteKeys';
import { createLote, deleteLote, updateLote } from './loteService';

// The lot lists of two farms, cached as the pickers keep them.
const cachedLists = [loteKeys.list('farm-a'), loteKeys.list('farm-b')];
const invalidated = () => cachedLists.map((key) => cache.current!.getQueryState(key)?.isInvalidated);

beforeEach(async () => {
  const { createQueryClient } = await vi.importActual<typeof import('../queryClient')>('../queryClient');
  cache.current = createQueryClient();
  for (const key of cachedLists) cache.current.setQueryData(key, { lotes: [], loteNames: [] });
  fake.current = createFakeSupabase('user-1');
  setHaciendasLoadState('populated');
  writeActiveHaciendaId('user-1', 'farm-a');
});

const writes: [string, () => Promise<unknown>][] = [
  ['creating', () => createLote({ nombre: 'Secas', color: '#3b82f6', tipo: 'seca' })],
  ['renaming', () => updateLote('l1', { nombre: 'Secas 2' })],
  ['deleting', () => deleteLote('l1')],
];

it.each(writes)("%s a lot reloads every farm's cached lot lists", async (_name, write) => {
  fake.current!.answer({ data: { id: 'l1' } });
  await write();
  expect(invalidated()).toEqual([true, true]);
});

it.each(writes)(
  '%s a lot that the database refuses leaves the cached lists as they are',
  async (_name, write) => {
    fake.current!.answer({ error: { message: 'refused' } });
    await expect(write()).rejects.toBeTruthy();
    expect(invalidated()).toEqual([false, false]);
  },
);
