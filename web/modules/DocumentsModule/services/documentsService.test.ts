import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { callsOf, createFakeSupabase } from '@/core/testing/fakeSupabase';

const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeSupabase> | null }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return fake.current!.client;
  },
}));

import { writeActiveHaciendaId } from '@/core/serviceContext';
import { documentFilePath, loadDocuments, saveDocumentRecord } from './documentsService';

beforeEach(() => {
  fake.current = createFakeSupabase('u');
  writeActiveHaciendaId('u', 'h');
});
afterEach(() => {
  window.localStorage.clear();
  vi.restoreAllMocks();
});

describe('documentFilePath', () => {
  it.each([
    ['acta.pdf', 'pdf'],
    ['Foto.JPG', 'JPG'],
    ['scan', 'scan'],
    ['a/../../x.pdf', 'pdf'],
    ['informe.p%2Fdf', 'p2Fdf'],
    ['../..', 'bin'],
    ['vaca.🐄', 'bin'],
    [`${'x'.repeat(300)}`, 'x'.repeat(16)],
  ])('%s keeps its object in the folder, ending .%s', (name, extension) => {
    const path = documentFilePath('u-1', 'doc-1', name, 1700000000000);
    expect(path).toBe(`u-1/doc-1/1700000000000.${extension}`);
  });

  it('never lets a document id leave the folder', () => {
    expect(documentFilePath('u-1', '../otro', 'a.pdf', 1)).toBe('u-1/otro/1.pdf');
  });
});

describe('the documents service', () => {
  it('fails without a signed-in user, never giving an empty archive, and logs why', async () => {
    fake.current = createFakeSupabase(null);
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(loadDocuments()).rejects.toThrow();
    expect(log).toHaveBeenCalledWith('Error loading documents:', expect.any(Error));
  });

  it('stamps a new document with an id and a creation time, and fails when no row comes back', async () => {
    fake.current!.answer({ data: [] });
    await expect(saveDocumentRecord({ title: 'Permiso', shelf_id: 's', type: 'fixed' })).rejects.toThrow(
      'No se pudo guardar el documento',
    );
    const row = callsOf(fake.current!.requests[0], 'upsert')[0][0] as Record<string, unknown>;
    expect(row).toMatchObject({ title: 'Permiso', user_id: 'u', hacienda_id: 'h' });
    expect(row.id).toEqual(expect.any(String));
    expect(row.created_at).toEqual(row.updated_at);
  });
});
