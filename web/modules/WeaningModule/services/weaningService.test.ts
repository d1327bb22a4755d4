import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { callsOf, createFakeSupabase } from '@/core/testing/fakeSupabase';

const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeSupabase> | null }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return fake.current!.client;
  },
}));

import { writeActiveHaciendaId } from '@/core/serviceContext';
import { isWeaningModuleMissing, throwWeaningError } from './weaningErrors';
import {
  loadAnimalLifecycle,
  loadWeaningBoard,
  syncWeaningActivities,
  completeWeaning,
} from './weaningService';

beforeEach(() => {
  fake.current = createFakeSupabase();
  writeActiveHaciendaId('user-1', 'farm-1');
});
afterEach(() => {
  vi.useRealTimers();
  window.localStorage.clear();
});

const event = (fields: Record<string, unknown>) => ({
  id: 'e',
  birth_id: 'b',
  child_animal_id: null,
  mother_animal_id: null,
  child_code: 'C',
  birth_date: '2024-03-10',
  expected_weaning_date: '2024-03-10',
  status: 'pending',
  ...fields,
});

describe('isWeaningModuleMissing', () => {
  it.each([
    [null, false],
    ['', false],
    [{ code: 'PGRST202', message: '' }, true],
    [{ code: '42P01' }, true],
    [
      { code: 'PGRST205', message: "Could not find the table 'public.weaning_events' in the schema cache" },
      true,
    ],
    ['function public.weaning_complete(uuid) does not exist', true],
    ['relation "public.weaning_events" does not exist', true],
    ['relation weaning_events does not exist', true],
    ['Could not find the function public.weaning_sync_all_activities in the schema cache', true],
    ['the function\ndoes not exist', false],
    ['Este destete ya está cerrado.', false],
  ])('%j gives %s', (error, missing) => {
    expect(isWeaningModuleMissing(error as never)).toBe(missing);
  });

  it('words a missing module as not deployed and passes other texts on', () => {
    expect(() => throwWeaningError('relation "x" does not exist')).toThrow(/no esta desplegado/);
    expect(() => throwWeaningError('otra cosa')).toThrow('otra cosa');
  });
});

describe('loadWeaningBoard', () => {
  it('adds the birth data and day counts, with defaults for an event without its birth', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2024, 2, 10, 15, 30));
    fake.current!.answer(
      {
        data: [
          event({
            id: 'today',
            birth_id: 'b1',
            birth_date: '2024-03-10',
            expected_weaning_date: '2024-03-10',
          }),
          event({
            id: 'yesterday',
            birth_id: 'b2',
            birth_date: '2024-03-15',
            expected_weaning_date: '2024-03-09',
          }),
          event({
            id: 'tomorrow',
            birth_id: 'gone',
            birth_date: '2024-00-10',
            expected_weaning_date: '2024-03-11',
          }),
          event({ id: 'blank', birth_id: 'b1', birth_date: '', expected_weaning_date: '' }),
        ],
      },
      {
        data: [
          {
            id: 'b1',
            sex: 'MACHO',
            animal_type: 'Búfalo',
            condition: 'Enfermo',
            birth_date_confidence: 'verified',
          },
          { id: 'b2', sex: 'hembra', animal_type: 'vacuno', condition: '', birth_date_confidence: '' },
        ],
      },
    );
    const board = await loadWeaningBoard();
    expect(board.map((e) => [e.id, e.days_since_birth, e.days_until_due])).toEqual([
      ['today', 0, 0],
      ['yesterday', 0, -1],
      ['tomorrow', 0, 1],
      ['blank', 0, 0],
    ]);
    expect(board.map((e) => [e.sex, e.animal_type, e.condition, e.birth_date_confidence])).toEqual([
      ['Macho', 'Bufalo', 'Enfermo', 'verified'],
      ['Hembra', 'Vacuno', 'Sano', 'legacy'],
      ['Desconocido', 'Otro', 'Sano', 'legacy'],
      ['Macho', 'Bufalo', 'Enfermo', 'verified'],
    ]);
    const [events, births] = fake.current!.requests;
    expect(callsOf(events, 'in')).toEqual([['status', ['pending', 'due', 'overdue']]]);
    expect(callsOf(events, 'range')).toEqual([[0, 19_999]]);
    expect(callsOf(births, 'in')).toEqual([['id', ['b1', 'b2', 'gone']]]);
  });

  it("pages through the farm's births at the cloud's row cap for a board of more than 500, keeping only its own", async () => {
    const events = Array.from({ length: 1_201 }, (_, i) => event({ id: `e${i}`, birth_id: `b${i}` }));
    const page = (from: number, count: number) =>
      Array.from({ length: count }, (_, i) => ({ id: `b${from + i}`, sex: 'macho', animal_type: 'bufalo' }));
    fake.current!.answer(
      { data: events },
      { data: page(0, 1_000) },
      { data: [...page(1_000, 201), { id: 'other' }] },
    );
    const board = await loadWeaningBoard();
    const births = fake.current!.requests.filter((r) => r.table === 'births');
    // A board's worth is asked for; a cloud that answers 1,000 rows is asked from there on.
    expect(births.map((r) => callsOf(r, 'range')[0])).toEqual([
      [0, 19_999],
      [1_000, 20_999],
    ]);
    expect(births.every((r) => callsOf(r, 'in').length === 0)).toBe(true);
    expect(board).toHaveLength(1_201);
    expect(board.every((e) => e.sex === 'Macho' && e.animal_type === 'Bufalo')).toBe(true);
  });

  it('asks for no further page of births once every birth of the board is in hand', async () => {
    const events = Array.from({ length: 501 }, (_, i) => event({ id: `e${i}`, birth_id: `b${i}` }));
    const births = Array.from({ length: 501 }, (_, i) => ({
      id: `b${i}`,
      sex: 'hembra',
      animal_type: 'vacuno',
    }));
    fake.current!.answer({ data: events }, { data: births }, { data: [] });
    const board = await loadWeaningBoard();
    expect(fake.current!.requests.filter((r) => r.table === 'births')).toHaveLength(1);
    expect(board.every((e) => e.sex === 'Hembra')).toBe(true);
  });

  it('says the module is not deployed when its table is missing', async () => {
    fake.current!.answer({ error: { message: 'relation "public.weaning_events" does not exist' } });
    await expect(loadWeaningBoard()).rejects.toThrow(/El modulo de destete no esta desplegado/);
  });
});

describe('completeWeaning and syncWeaningActivities', () => {
  it('sends the date unchanged and an empty note as empty', async () => {
    await completeWeaning('e1', '2024-08-07', '');
    expect(fake.current!.requests[0].calls[0][1][0]).toEqual({
      p_weaning_event_id: 'e1',
      p_actual_date: '2024-08-07',
      p_notes: '',
    });
  });

  it('ignores a sync on a database without the module and throws other failures', async () => {
    fake.current!.answer({ error: { message: 'relation "public.activities" does not exist' } });
    await expect(syncWeaningActivities()).resolves.toBeUndefined();
    fake.current!.answer({ error: { message: '' } });
    await expect(syncWeaningActivities()).rejects.toThrow('No se pudo sincronizar actividades de destete');
  });
});

describe('loadAnimalLifecycle', () => {
  it('sends nothing for no animals', async () => {
    expect((await loadAnimalLifecycle([])).size).toBe(0);
    expect(fake.current!.requests).toEqual([]);
  });

  it('takes the latest event as calf and counts the open ones as mother', async () => {
    fake.current!.answer(
      {
        data: [
          { id: 'calf', birth_date_confidence: 'verified' },
          { id: 'cow', birth_date_confidence: null },
        ],
      },
      {
        data: [
          { child_animal_id: 'calf', status: 'overdue', expected_weaning_date: '2024-05-01' },
          { child_animal_id: 'calf', status: 'pending', expected_weaning_date: '2024-07-01' },
          { mother_animal_id: 'cow', status: 'pending', expected_weaning_date: '2024-06-01' },
          { mother_animal_id: 'cow', status: 'completed', expected_weaning_date: '2024-03-01' },
          { mother_animal_id: 'cow', status: 'overdue', expected_weaning_date: '2024-05-01' },
        ],
      },
      { error: { message: 'boom' } },
    );
    const summaries = await loadAnimalLifecycle(['calf', 'cow', 'calf']);
    expect(summaries.get('calf')).toMatchObject({
      birth_date_confidence: 'verified',
      weaning_status: 'pending',
      expected_weaning_date: '2024-07-01',
      reproduction_status: null,
    });
    expect(summaries.get('cow')).toMatchObject({
      birth_date_confidence: 'legacy',
      pending_offspring_count: 2,
      next_weaning_date: '2024-05-01',
    });
    const events = fake.current!.requests.find((r) => r.table === 'weaning_events')!;
    expect(callsOf(events, 'or')).toEqual([['child_animal_id.in.(calf,cow),mother_animal_id.in.(calf,cow)']]);
  });
});
