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
    const born = (birth_id: string, sex: string, type: string, condition: string, confidence: string) => ({
      birth_id,
      sex,
      animal_type: type,
      condition,
      birth_date_confidence: confidence,
    });
    const noBirth = (birth_id: string) => ({
      birth_id,
      sex: null,
      animal_type: null,
      condition: null,
      birth_date_confidence: null,
    });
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
            birth_id: 'b3',
            birth_date: '2024-00-10',
            expected_weaning_date: '2024-03-11',
          }),
          event({ id: 'blank', birth_id: 'b4', birth_date: '', expected_weaning_date: '' }),
          // The dates of the events above, each in the other role.
          event({
            id: 'swapped',
            birth_id: 'b5',
            birth_date: '2024-03-09',
            expected_weaning_date: '2024-03-15',
          }),
        ],
      },
      {
        data: [
          born('b1', 'MACHO', 'Búfalo', 'Enfermo', 'verified'),
          born('b2', 'hembra', 'vacuno', '', ''),
          noBirth('b3'),
          born('b4', 'MACHO', 'Búfalo', 'Enfermo', 'verified'),
          noBirth('b5'),
        ],
      },
    );
    const board = await loadWeaningBoard();
    expect(board.map((e) => [e.id, e.days_since_birth, e.days_until_due])).toEqual([
      ['today', 0, 0],
      ['yesterday', 0, -1],
      ['tomorrow', 0, 1],
      ['blank', 0, 0],
      ['swapped', 1, 5],
    ]);
    expect(board.map((e) => [e.sex, e.animal_type, e.condition, e.birth_date_confidence])).toEqual([
      ['Macho', 'Bufalo', 'Enfermo', 'verified'],
      ['Hembra', 'Vacuno', 'Sano', 'legacy'],
      ['Desconocido', 'Otro', 'Sano', 'legacy'],
      ['Macho', 'Bufalo', 'Enfermo', 'verified'],
      ['Desconocido', 'Otro', 'Sano', 'legacy'],
    ]);
    // Two reads side by side, the events and their births, both in the board's order and cut.
    expect(fake.current!.requests.map((r) => r.table)).toEqual([
      'rpc:weaning_board',
      'rpc:weaning_board_births',
    ]);
    for (const read of fake.current!.requests) {
      expect(callsOf(read, 'rpc')).toEqual([[{ p_hacienda_id: 'farm-1' }]]);
      expect(callsOf(read, 'range')).toEqual([[0, 19_999]]);
    }
  });

  it("reads by id the births of events that opened after the births' read, on the same farm", async () => {
    const opened = Array.from({ length: 201 }, (_, i) => `new-${i}`);
    fake.current!.answer(
      { data: [event({ id: 'seen', birth_id: 'old' }), ...opened.map((id) => event({ id, birth_id: id }))] },
      {
        data: [
          {
            birth_id: 'old',
            sex: 'hembra',
            animal_type: 'vacuno',
            condition: 'Sano',
            birth_date_confidence: 'verified',
          },
        ],
      },
      {
        data: [
          {
            birth_id: 'new-0',
            sex: 'macho',
            animal_type: 'bufalo',
            condition: 'Enfermo',
            birth_date_confidence: 'exact',
          },
        ],
      },
      { data: [] },
    );
    const board = await loadWeaningBoard();
    expect(board.slice(0, 3).map((e) => [e.id, e.sex, e.animal_type, e.condition])).toEqual([
      ['seen', 'Hembra', 'Vacuno', 'Sano'],
      ['new-0', 'Macho', 'Bufalo', 'Enfermo'],
      ['new-1', 'Desconocido', 'Otro', 'Sano'],
    ]);
    const [, , first, second] = fake.current!.requests;
    expect(fake.current!.requests).toHaveLength(4);
    expect([first.table, second.table]).toEqual(['births', 'births']);
    expect(callsOf(first, 'in')).toEqual([['id', opened.slice(0, 200)]]);
    expect(callsOf(second, 'in')).toEqual([['id', opened.slice(200)]]);
    expect(callsOf(first, 'eq')).toEqual([['hacienda_id', 'farm-1']]);
  });

  it.each([
    ['its table', { message: 'relation "public.weaning_events" does not exist' }],
    ['its function', { code: 'PGRST202', message: 'Could not find the function public.weaning_board' }],
  ])('says the module is not deployed when %s is missing', async (_, error) => {
    fake.current!.answer({ error });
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
