import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { WeaningBoardEntry } from '../services/weaningTypes';
import {
  countWeaningEntries,
  displayChildCode,
  displayDate,
  dueLabel,
  isoDateShiftedByDays,
  visibleWeaningEntries,
  weaningOriginLabel,
  windowFromField,
  type WeaningBoardFilters,
} from './weaningBoardView';

const savedTz = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'America/Caracas';
  // 23:30 in Caracas, already the 11th in UTC.
  vi.useFakeTimers({ now: new Date('2024-06-11T03:30:00Z') });
});
afterAll(() => {
  vi.useRealTimers();
  process.env.TZ = savedTz;
});

const entry = (id: string, patch: Partial<WeaningBoardEntry>): WeaningBoardEntry => ({
  id,
  birth_id: `b-${id}`,
  child_animal_id: null,
  mother_animal_id: null,
  child_code: id,
  mother_label: null,
  birth_date: '2024-01-01',
  expected_weaning_date: '2024-06-10',
  actual_weaning_date: null,
  status: 'pending',
  notes: null,
  activity_id: null,
  activity_task_id: null,
  source: 'birth',
  sex: 'Hembra',
  animal_type: 'Vacuno',
  birth_date_confidence: 'verified',
  condition: 'Sano',
  days_since_birth: 100,
  days_until_due: 0,
  ...patch,
});

const NONE: WeaningBoardFilters = {
  species: 'all',
  sex: 'all',
  dateFrom: '',
  dateTo: '',
  minDays: '',
  maxDays: '',
};

const BOARD = [
  entry('early', { expected_weaning_date: '2024-05-01', days_since_birth: 20, status: 'overdue' }),
  entry('from', { expected_weaning_date: '2024-05-10', days_since_birth: 30, status: 'due' }),
  entry('to', { expected_weaning_date: '2024-06-20', days_since_birth: 10, sex: 'Macho' }),
  entry('late', { expected_weaning_date: '2024-07-01', animal_type: 'Bufalo', days_since_birth: 5 }),
  entry('undated', { expected_weaning_date: '', animal_type: 'Otro', sex: 'Desconocido' }),
];

describe('the entries the screen shows', () => {
  it.each<[string, Partial<WeaningBoardFilters>, string[]]>([
    ['empty bounds pass everything', {}, ['early', 'from', 'to', 'late', 'undated']],
    [
      'both date bounds are inclusive, and an entry without expected date stays',
      { dateFrom: '2024-05-10', dateTo: '2024-06-20' },
      ['from', 'to', 'undated'],
    ],
    ['species vacuno', { species: 'vacuno' }, ['early', 'from', 'to']],
    ['species bufalo', { species: 'bufalo' }, ['late']],
    ['sex macho', { sex: 'macho' }, ['to']],
    ['sex hembra', { sex: 'hembra' }, ['early', 'from', 'late']],
    ['minimum 30 with maximum 10 shows nothing', { minDays: '30', maxDays: '10' }, []],
    ['days between 10 and 30', { minDays: '10', maxDays: '30' }, ['early', 'from', 'to']],
    [
      'a day bound that is no number is ignored',
      { minDays: 'abc', maxDays: '1e999' },
      BOARD.map((e) => e.id),
    ],
  ])('%s', (_name, patch, ids) => {
    expect(visibleWeaningEntries(BOARD, { ...NONE, ...patch }).map((e) => e.id)).toEqual(ids);
  });

  it('counts the visible entries by status', () => {
    expect(countWeaningEntries(BOARD)).toEqual({ visible: 5, overdue: 1, due: 1, pending: 3 });
    expect(countWeaningEntries([])).toEqual({ visible: 0, overdue: 0, due: 0, pending: 0 });
  });
});

describe('cell texts', () => {
  it.each([
    [0, 'Hoy'],
    [3, 'Faltan 3 d'],
    [-4, 'Vencido por 4 d'],
  ])('dueLabel(%i) is %s', (days, text) => expect(dueLabel(days)).toBe(text));

  it.each([
    ['LEGACY-BIRTH-9', '2024-03-05', 'Nacimiento_20240305'],
    ['legacy-birth-abc', '05/03/2024', 'Nacimiento_05032024'],
    ['LEGACY-BIRTH-9', '', 'Nacimiento_sin_fecha'],
    ['V-12', '2024-03-05', 'V-12'],
    ['', '2024-03-05', '-'],
  ])('displayChildCode(%s, %s) is %s', (code, date, text) => expect(displayChildCode(code, date)).toBe(text));

  it.each([
    ['backfill', 'verified', 'Historico'],
    ['birth', 'legacy', 'Historico'],
    ['birth', 'estimated', 'Estimado'],
    ['birth', 'verified', 'Nuevo'],
  ])('weaningOriginLabel(%s, %s) is %s', (source, confidence, label) =>
    expect(weaningOriginLabel(source, confidence)).toBe(label),
  );

  it.each([
    ['2024-03-05', '05/03/2024'],
    ['05/03/2024', '05/03/2024'],
    ['', '-'],
  ])('displayDate(%s) is %s', (text, shown) => expect(displayDate(text)).toBe(shown));
});

describe('the window and its dates', () => {
  it.each([
    ['', 1],
    ['500', 365],
    ['7.5', 8],
    ['abc', 90],
    ['-5', 1],
    ['1e9', 365],
    ['30', 30],
  ])('the field %j saves a window of %i', (text, days) => expect(windowFromField(text)).toBe(days));

  it('shifts the local calendar date, not the UTC one', () => {
    expect(isoDateShiftedByDays(0)).toBe('2024-06-10');
    expect(isoDateShiftedByDays(-90)).toBe('2024-03-12');
    expect(isoDateShiftedByDays(30)).toBe('2024-07-10');
  });
});
