import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type Answer = { count?: number | null; error?: { code?: string; message: string }; status?: number };
const answers: Record<string, Answer> = {};
const queried: string[] = [];

vi.mock('@/core/supabase', () => {
  const builder = (table: string) => {
    const q = {
      eq: () => q,
      then: (resolve: (v: Answer) => void) => resolve(answers[table] ?? { count: 0 }),
    };
    return q;
  };
  return {
    supabase: {
      auth: { getSession: async () => ({ data: { session: { user: { id: 'u-1' } } } }) },
      from: (table: string) => {
        queried.push(table);
        return { select: () => builder(table) };
      },
    },
  };
});

import { noteReportExported } from '@/reports/export/exportAchievement';
import { computeUserLevel } from './computeUserLevel';

const USER = 'u-1';
const missing = { error: { code: '', message: '' }, status: 404 };

beforeEach(() => {
  sessionStorage.clear();
  localStorage.clear();
  queried.length = 0;
  for (const key of Object.keys(answers)) delete answers[key];
});
afterEach(() => vi.useRealTimers());

describe('computeUserLevel', () => {
  it.each([
    ['a new user on "Mi Hacienda"', 'Mi Hacienda', {}, false, 1, 'Trabajador del Campo', 0],
    ['a renamed farm with one animal', 'La Esperanza', { animals: 1 }, false, 1, 'Trabajador del Campo', 2],
    ['ten animals and five sales', 'La Esperanza', { animals: 10, sales: 5 }, false, 2, 'Administrador', 5],
    [
      'every module but the export',
      'El Paraíso',
      Object.fromEntries(
        [
          'sales',
          'animals',
          'treatments',
          'inventory_movements',
          'reproduction_cycles',
          'ceba_lotes',
          'weaning_events',
          'milk_weighing_records',
          'documents',
          'activities',
          'personnel',
        ].map((t) => [t, 10]),
      ),
      false,
      5,
      'Don',
      14,
    ],
    [
      'a blank name, no animals table, an export',
      '  ',
      { animals: null },
      true,
      1,
      'Trabajador del Campo',
      1,
    ],
  ])('%s', async (_, name, counts, exported, level, title, completed) => {
    for (const [table, count] of Object.entries(counts)) answers[table] = { count: count as number | null };
    if (exported) localStorage.setItem(`exported-report:${USER}`, 'true');
    const result = await computeUserLevel(USER, 'farm-1', name);
    expect(result).toMatchObject({ level, title, completedActions: completed, totalActions: 15 });
    expect(result.actions.map((a) => a.id)[0]).toBe('farm-name');
  });

  it('counts a table that is not installed as 0, and abandons on a real error in a core table', async () => {
    answers.sales = missing;
    answers.documents = { error: { code: '500', message: 'boom' } };
    answers.animals = { count: 3 };
    expect((await computeUserLevel(USER, 'farm-1', 'X')).completedActions).toBe(2);
    sessionStorage.clear();
    answers.treatments = { error: { code: '42501', message: 'denied' } };
    await expect(computeUserLevel(USER, 'farm-1', 'X')).rejects.toThrow('denied');
  });

  it('reuses the session copy for five minutes, even after new records', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(1_000_000);
    await computeUserLevel(USER, 'farm-1', 'X');
    answers.animals = { count: 12 };
    vi.setSystemTime(1_000_000 + 299_999);
    expect((await computeUserLevel(USER, 'farm-1', 'X')).completedActions).toBe(1);
    expect(queried).toHaveLength(11);
    vi.setSystemTime(1_000_000 + 300_000);
    expect((await computeUserLevel(USER, 'farm-1', 'X')).completedActions).toBe(3);
  });

  it('a saved report completes the export achievement of the signed-in user', async () => {
    await noteReportExported();
    const result = await computeUserLevel(USER, 'farm-1', 'Mi Hacienda');
    expect(result.actions.find((a) => a.id === 'export')?.completed).toBe(true);
  });
});
