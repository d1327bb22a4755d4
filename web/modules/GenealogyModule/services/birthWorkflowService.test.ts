import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeSupabase } from '@/core/testing/fakeSupabase';

const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeSupabase> | null }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return fake.current!.client;
  },
}));

import { writeActiveHaciendaId } from '@/core/serviceContext';
import type { BirthRecord } from './birthTypes';
import {
  birthCodeForDate,
  deleteBirthCascade,
  isNewBirthId,
  saveBirthRecord,
  saveManagedBirth,
} from './birthWorkflowService';

beforeEach(() => {
  fake.current = createFakeSupabase();
  writeActiveHaciendaId('user-1', 'farm-1');
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  window.localStorage.clear();
});

const sent = (fn: string) =>
  fake
    .current!.requests.filter((r) => r.table === `rpc:${fn}`)
    .map((r) => r.calls[0][1][0] as Record<string, unknown>);
const tables = () => fake.current!.requests.map((r) => r.table);

const record = (fields: Partial<BirthRecord> = {}): BirthRecord => ({
  id: 'temp_1',
  date: '10/01/2024',
  sex: 'hembra',
  child_code: '',
  mother_id: 'V-1',
  father_id: '',
  animal_type: 'vacuno',
  weight: 30,
  condition: 'Sano',
  observation: '',
  birth_date_confidence: 'verified',
  ...fields,
});

describe('saveManagedBirth', () => {
  it.each([
    [{ sex: 'Macho' }, { p_sex: 'macho' }],
    [{ sex: 'MACHO' }, { p_sex: 'macho' }],
    [{ sex: '' }, { p_sex: 'hembra' }],
    [{ sex: 'x', animal_type: 'Búfalo' }, { p_animal_type: 'bufalo' }],
    [{ sex: 'h', animal_type: 'Vaca' }, { p_animal_type: 'vacuno' }],
    [{ sex: 'h', animal_type: '' }, { p_animal_type: 'otro' }],
    [
      { sex: 'h', child_code: '   ', date: '5/3/2024' },
      { p_child_code: null, p_date: '2024-03-05' },
    ],
    [
      { sex: 'h', condition: '' },
      { p_condition: '', p_birth_date_confidence: 'verified', p_hacienda_id: 'farm-1' },
    ],
  ])('sends %j as %j', async (input, expected) => {
    fake.current!.answer({ data: { birth_id: 'b1' } });
    await saveManagedBirth(input);
    expect(sent('managed_save_birth')[0]).toMatchObject(expected);
    expect(Object.keys(sent('managed_save_birth')[0])).toHaveLength(16);
  });

  it('opens the cycle only when the answer says nothing about it, and keeps a failure as a warning', async () => {
    fake.current!.answer({ data: { birth_id: 'b1' } }, { data: {} });
    expect(await saveManagedBirth({ sex: 'h' })).toMatchObject({
      reproduction_cycle_synced_atomically: false,
    });
    fake.current!.answer({ data: { birth_id: 'b2', reproduction_cycle_synced_atomically: false } });
    await saveManagedBirth({ sex: 'h' });
    fake.current!.answer({ data: { birth_id: 42 } });
    expect((await saveManagedBirth({ sex: 'h' })).birth_id).toBe('');
    expect(sent('reproduction_upsert_cycle_for_birth')).toEqual([{ p_birth_id: 'b1' }]);

    fake.current!.answer({ data: { birth_id: 'b3' } }, { error: { message: 'ciclo roto' } });
    expect(await saveManagedBirth({ sex: 'h' })).toMatchObject({
      birth_id: 'b3',
      reproduction_cycle_warning: 'ciclo roto',
      reproduction_cycle_opened_by_page: false,
    });
  });

  it('says the page opened the cycle only when a cycle came back', async () => {
    fake.current!.answer({ data: { birth_id: 'b1' } }, { data: { cycle_id: 'c1' } });
    expect((await saveManagedBirth({ sex: 'h' })).reproduction_cycle_opened_by_page).toBe(true);
    fake.current!.answer({ data: { birth_id: 'b2' } }, { data: { cycle_id: null, skipped: 'sin_madre' } });
    expect((await saveManagedBirth({ sex: 'h' })).reproduction_cycle_opened_by_page).toBe(false);
  });

  it.each([
    [
      'Could not find the function public.managed_save_birth in the schema cache',
      /flujo unificado de nacimientos no esta desplegado/,
    ],
    ['', /^No se pudo guardar el nacimiento$/],
    ['Ya existe un animal con el código X', /^Ya existe un animal con el código X$/],
  ])('words the failure %j', async (message, expected) => {
    fake.current!.answer({ error: { message } });
    await expect(saveManagedBirth({ sex: 'h' })).rejects.toThrow(expected);
  });
});

describe('saveBirthRecord', () => {
  it('sends no id for a new record, and writes the "birth" event unless the database did', async () => {
    fake.current!.answer({
      data: { birth_id: 'b1', child_animal_id: 'calf', child_code: 'Nacimiento_20240110' },
    });
    const saved = await saveBirthRecord(record());
    expect(sent('managed_save_birth')[0]).toMatchObject({
      p_birth_id: null,
      p_child_code: null,
      p_date: '2024-01-10',
    });
    expect(saved).toMatchObject({ id: 'b1', child_animal_id: 'calf', child_code: 'Nacimiento_20240110' });
    const event = fake.current!.requests.find((r) => r.table === 'animal_events')!.calls[0][1][0];
    expect(event).toMatchObject({
      animal_id: 'calf',
      event_type: 'birth',
      source_id: 'b1',
      occurred_at: '2024-01-10',
    });

    fake.current!.reset();
    fake.current!.answer({ data: { child_animal_id: 'calf', reproduction_cycle_synced_atomically: true } });
    const edited = await saveBirthRecord(record({ id: 'b1' }));
    expect(sent('managed_save_birth')[0].p_birth_id).toBe('b1');
    expect(edited.id).toBe('b1');
    expect(tables()).toEqual(['rpc:managed_save_birth']);
  });

  it('fails without any birth id', async () => {
    fake.current!.answer({ data: {} }, { data: null });
    await expect(saveBirthRecord(record({ id: '' }))).rejects.toThrow(
      'No se recibio birth_id del flujo gestionado',
    );
  });
});

describe('deleteBirthCascade', () => {
  it('words a refusal and runs no sync', async () => {
    fake.current!.answer({ error: { message: 'Nacimiento no encontrado.' } });
    await expect(deleteBirthCascade('b1')).rejects.toThrow(
      'Error al eliminar animal: Nacimiento no encontrado.',
    );
    expect(tables()).toEqual(['rpc:delete_animal_cascade']);
  });

  it('counts the deletion done when the sync afterwards fails', async () => {
    fake.current!.answer({ data: {} }, { error: { message: 'se cayó' } });
    await expect(deleteBirthCascade('b1')).resolves.toBeUndefined();
    expect(tables()).toEqual(['rpc:delete_animal_cascade', 'rpc:weaning_sync_all_activities']);
  });
});

describe('codes and ids', () => {
  it.each([
    ['2024-03-05', 'Nacimiento_20240305'],
    ['05/03/2024', 'Nacimiento_20240305'],
    ['5/3/2024', 'Nacimiento_202435'],
  ])('birthCodeForDate(%s) is %s', (date, code) => {
    expect(birthCodeForDate(date)).toBe(code);
  });

  it('takes the local date for an empty one', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2024, 0, 31, 23, 30));
    expect(birthCodeForDate('')).toBe('Nacimiento_20240131');
  });

  it.each([
    ['', true],
    ['temp_9', true],
    ['b1', false],
  ])('isNewBirthId(%j) is %s', (id, isNew) => {
    expect(isNewBirthId(id)).toBe(isNew);
  });
});
