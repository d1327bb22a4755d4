import { afterEach, describe, expect, it, vi } from 'vitest';
import { callsOf, createFakeSupabase } from '@/core/testing/fakeSupabase';

const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeSupabase> | null }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return fake.current!.client;
  },
}));

import { writeActiveHaciendaId } from '@/core/serviceContext';
import {
  getReproductionDashboard,
  loadReproductionHistoryForAnimal,
  registerReproductionEvent,
  runReproductionBackfill,
} from './reproductionService';
import { REPRODUCTION_NOT_DEPLOYED_MESSAGE } from './reproductionErrors';

afterEach(() => {
  window.localStorage.clear();
  vi.restoreAllMocks();
});

const missing = (fn: string) => ({
  error: { code: 'PGRST202', message: `Could not find the function public.${fn}(...) in the schema cache` },
});
const rpcArgs = () =>
  fake
    .current!.requests.filter((r) => r.table.startsWith('rpc:'))
    .map((r) => Object.keys(r.calls[0][1][0] as object));

describe('getReproductionDashboard', () => {
  it('maps rows with their defaults', async () => {
    fake.current = createFakeSupabase('u1');
    writeActiveHaciendaId('u1', 'h1');
    fake.current.answer({
      data: [{ id: 'c1', mother_code: '', next_heat_due_date: '2026-03-01', total_services: 'x' }],
    });
    const [item] = await getReproductionDashboard();
    expect([item.mother_code, item.next_reproduction_due_date, item.total_services, item.open_days]).toEqual([
      'Sin codigo',
      '2026-03-01',
      0,
      0,
    ]);
  });

  it('retries without today after one warning, and is empty when not deployed', async () => {
    fake.current = createFakeSupabase('u1');
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    fake.current.answer(missing('reproduction_get_dashboard'), { data: [{ id: 'c1' }] });
    expect(await getReproductionDashboard()).toHaveLength(1);
    expect(warn).toHaveBeenCalledTimes(1);
    expect(rpcArgs()).toEqual([
      ['p_include_closed', 'p_hacienda_id', 'p_today'],
      ['p_include_closed', 'p_hacienda_id'],
    ]);
    fake.current.answer(missing('reproduction_get_dashboard'), missing('reproduction_get_dashboard'));
    expect(await getReproductionDashboard()).toEqual([]);
  });
});

describe('registerReproductionEvent', () => {
  const answer = {
    data: {
      cycle: { id: 'c1', cycle_status: 'servida' },
      event: { id: 'e1', mother_animal_id: 'm1', event_type: 'service', event_date: '2026-03-01' },
    },
  };

  it('reaches a database with the base signature only on the third call, warning only for values it drops', async () => {
    fake.current = createFakeSupabase('u1');
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const fn = 'reproduction_register_event';
    fake.current.answer(missing(fn), missing(fn), answer, {});
    const saved = await registerReproductionEvent({
      cycleId: 'c1',
      eventType: 'service',
      eventDate: '2026-03-01',
      serviceMode: 'natural',
    });
    expect(saved.cycle.cycle_status).toBe('servida');
    expect(rpcArgs().map((keys) => keys.length)).toEqual([19, 16, 10]);
    expect(warn).not.toHaveBeenCalled();
    const feed = fake.current.requests.find((r) => r.table === 'animal_events')!;
    expect(callsOf(feed, 'insert')[0][0]).toMatchObject({
      animal_id: 'm1',
      event_type: 'service',
      source_module: 'reproduction',
      source_id: 'e1',
    });
  });

  it('warns once for dropped loss details, and throws a refusal at once without fallbacks', async () => {
    fake.current = createFakeSupabase('u1');
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    fake.current.answer(missing('reproduction_register_event'), answer, {});
    await registerReproductionEvent({
      cycleId: 'c1',
      eventType: 'pregnancy_loss',
      eventDate: '2026-03-01',
      lossCause: 'BVD',
    });
    expect(warn).toHaveBeenCalledTimes(1);

    fake.current.reset();
    fake.current.answer({ error: { code: '22023', message: 'El ciclo está cerrado.' } });
    await expect(
      registerReproductionEvent({ cycleId: 'c1', eventType: 'heat', eventDate: '2026-03-01' }),
    ).rejects.toThrow('El ciclo está cerrado.');
    expect(rpcArgs()).toHaveLength(1);
    expect(fake.current.requests.some((r) => r.table === 'animal_events')).toBe(false);
  });

  it('writes a positive check to the feed as a confirmed pregnancy', async () => {
    fake.current = createFakeSupabase('u1');
    fake.current.answer(
      {
        data: {
          cycle: {},
          event: {
            id: 'e2',
            mother_animal_id: 'm1',
            event_type: 'pregnancy_check',
            pregnancy_check_result: 'positive',
          },
        },
      },
      {},
    );
    await registerReproductionEvent({ cycleId: 'c1', eventType: 'pregnancy_check', eventDate: '2026-04-01' });
    const feed = fake.current.requests.find((r) => r.table === 'animal_events')!;
    expect(callsOf(feed, 'insert')[0][0]).toMatchObject({ event_type: 'pregnancy_confirmed' });
  });

  it('gives the fixed text when the module is not deployed', async () => {
    fake.current = createFakeSupabase('u1');
    const gone = {
      error: { code: '42883', message: 'function public.reproduction_register_event does not exist' },
    };
    fake.current.answer(gone, gone, gone);
    await expect(
      registerReproductionEvent({ cycleId: 'c1', eventType: 'heat', eventDate: '2026-03-01' }),
    ).rejects.toThrow(REPRODUCTION_NOT_DEPLOYED_MESSAGE);
  });
});

it('reads births_synced from the backfill, 0 when absent or not deployed', async () => {
  fake.current = createFakeSupabase('u1');
  fake.current.answer(
    { data: { birth_sync: { births_synced: 4 } } },
    { data: {} },
    missing('reproduction_backfill_all'),
  );
  expect(await runReproductionBackfill()).toBe(4);
  expect(await runReproductionBackfill()).toBe(0);
  expect(await runReproductionBackfill()).toBe(0);
});

describe('loadReproductionHistoryForAnimal', () => {
  it.each([
    [0, 1],
    [10_000, 5000],
  ])('a limit of %s uses a page of %s', async (limit, page) => {
    fake.current = createFakeSupabase('u1');
    writeActiveHaciendaId('u1', 'h1');
    const history = await loadReproductionHistoryForAnimal('m1', { limit });
    expect(history.limit).toBe(page);
    expect(callsOf(fake.current.requests[0], 'range')).toEqual([[0, page]]);
  });

  it('returns one page and says more exist when a query brings page + 1 rows', async () => {
    fake.current = createFakeSupabase('u1');
    writeActiveHaciendaId('u1', 'h1');
    fake.current.answer({ data: [{ id: 'c1' }, { id: 'c2' }, { id: 'c3' }] }, { data: [] });
    const history = await loadReproductionHistoryForAnimal('m1', { limit: 2 });
    expect([history.cycles.map((c) => c.id), history.events, history.hasMore]).toEqual([
      ['c1', 'c2'],
      [],
      true,
    ]);
  });

  it('fails when a read fails, never giving an animal without history', async () => {
    fake.current = createFakeSupabase('u1');
    writeActiveHaciendaId('u1', 'h1');
    fake.current.answer({ data: [{ id: 'c1' }] }, { error: { message: 'caído', code: 'XX000' } });
    await expect(loadReproductionHistoryForAnimal('m1', { limit: 2 })).rejects.toMatchObject({
      message: 'caído',
    });
  });
});
