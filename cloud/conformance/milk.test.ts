// @vitest-environment jsdom
// The page's milk service, unchanged, against a real local cloud with its today pinned.
import { resolve } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { cloudBinary, must, newFarmUser, startFarmCloud, type FarmCloud, type FarmUser } from './farmCloud';

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('../../web/core/supabase', () => ({
  get supabase() {
    return active.client;
  },
}));

import { setHaciendasLoadState, writeActiveHaciendaId } from '../../web/core/serviceContext';
import {
  createLactation,
  deleteLactation,
  deleteWeighing,
  dryOffLactation,
  getMilkAnimalDashboard,
  getMilkHerdSummary,
  loadActiveLactations,
  loadAnimalWeighings,
  loadControlRows,
  loadLactations,
  loadMilkDailyTotals,
  loadWeighingsByRange,
  saveBulkWeighings,
  saveWeighing,
} from '../../web/modules/MilkWeighingModule/services/milkWeighingService';
import type { MilkWeighingRecord } from '../../web/modules/MilkWeighingModule/services/milkTypes';

const TODAY = '2026-03-31';
// The page writes feed entries after a save has answered; a loaded machine may take seconds.
const FEED_WAIT = { timeout: 10_000 };

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let farm = '';
let figuresFarm = '';

const use = (f: string) => {
  active.client = ana.client;
  writeActiveHaciendaId(ana.userId, f);
};

async function animal(f: string, code: string, extra: Record<string, unknown> = {}) {
  const row = await must(
    ana.client
      .from('animals')
      .insert({ user_id: ana.userId, hacienda_id: f, code, sex: 'hembra', ...extra })
      .select('id')
      .single(),
  );
  return (row as { id: string }).id;
}

const weighing = (animalId: string, date: string, am: number | null, pm: number | null = null): MilkWeighingRecord => ({
  id: '',
  animal_id: animalId,
  lactation_id: null,
  date,
  am_liters: am,
  pm_liters: pm,
  calf_size: 'sin_becerro',
  calf_present: false,
  milking_type: 'simple',
  notes: null,
});

async function feedEntries(sourceId: string, type: string) {
  const rows = await must(
    ana.client.from('animal_events').select('id, payload').eq('source_id', sourceId).eq('event_type', type),
  );
  return rows as { id: string; payload: Record<string, unknown> }[];
}

async function dayRows(animalId: string, date: string) {
  return (await must(
    ana.client.from('milk_weighing_records').select('*').eq('animal_id', animalId).eq('date', date),
  )) as Record<string, unknown>[];
}

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud(['--extra-migrations', resolve(__dirname, 'milk-fixtures')]);
  if (!cloud) return;
  ana = await newFarmUser(cloud, 'ana');
  await must(ana.client.rpc('conf_milk_set_today', { p_today: TODAY }));
  farm = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
  figuresFarm = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'Lechería' }));
  setHaciendasLoadState('populated');
}, 120_000);
afterAll(async () => cloud?.stop());
beforeEach(() => {
  if (cloud) use(farm);
});
// Whatever a case wrote, the day totals and the lactations' figures the dashboards read agree
// with the weighings.
const drift = async () => [
  ...((await must(ana.client.rpc('conf_milk_day_totals_drift'))) as string[]),
  ...((await must(ana.client.rpc('conf_milk_lactation_figures_drift'))) as string[]),
];
afterEach(async () => {
  if (cloud) expect(await drift()).toEqual([]);
});

describe.skipIf(!cloudBinary())('milk service against the local cloud', () => {
  it('keeps one record per animal and day: its id, the database total, one feed entry per save', async () => {
    const cow = await animal(farm, 'DIA-1');
    const lactation = await createLactation(cow, '2026-03-01', 'vacuno');
    const first = await saveWeighing({ ...weighing(cow, '2026-03-10', 10.5, 4), lactation_id: lactation.id });
    expect(first.total_liters).toBe(14.5);
    const again = await saveWeighing({ ...weighing(cow, '2026-03-10', 12, null), lactation_id: lactation.id });
    expect(again.id).toBe(first.id);
    expect(again.total_liters).toBe(12);
    const edited = await saveWeighing({ ...again, pm_liters: 0 });
    expect(edited).toMatchObject({ id: first.id, am_liters: 12, pm_liters: 0, total_liters: 12 });
    expect(await dayRows(cow, '2026-03-10')).toHaveLength(1);
    await vi.waitFor(async () => expect(await feedEntries(first.id, 'milk_weighing')).toHaveLength(3), FEED_WAIT);
    const payloads = (await feedEntries(first.id, 'milk_weighing')).map((e) => e.payload.total_liters).sort();
    expect(payloads).toEqual([12, 12, 14.5]);
    await vi.waitFor(async () => expect(await feedEntries(lactation.id, 'lactation_start')).toHaveLength(1), FEED_WAIT);
  });

  it('bulk saves overwrite the day, keep the profile stamp and write no feed entry', async () => {
    const cow = await animal(farm, 'BULK-1');
    const calf = await animal(farm, 'BULK-2');
    const saved = await saveWeighing(weighing(cow, '2026-03-11', 8));
    const profile = crypto.randomUUID();
    await must(ana.client.rpc('conf_milk_stamp', { p_record: saved.id, p_profile: profile }));
    await vi.waitFor(async () => expect(await feedEntries(saved.id, 'milk_weighing')).toHaveLength(1), FEED_WAIT);

    const before = ana.requests.length;
    expect(await saveBulkWeighings([])).toEqual({ saved: 0, errors: 0 });
    expect(ana.requests.length).toBe(before);

    const result = await saveBulkWeighings([
      { ...weighing(cow, '2026-03-11', 9.5, 2), id: 'ignored', calf_size: 'grande' },
      weighing(calf, '2026-03-11', 3),
    ]);
    expect(result).toEqual({ saved: 2, errors: 0 });
    const [row] = await dayRows(cow, '2026-03-11');
    expect(row).toMatchObject({
      id: saved.id,
      am_liters: 9.5,
      pm_liters: 2,
      total_liters: 11.5,
      calf_size: 'grande',
      created_by_profile_id: profile,
    });
    expect(await feedEntries(saved.id, 'milk_weighing')).toHaveLength(1);
    expect(await dayRows(calf, '2026-03-11')).toHaveLength(1);
  });

  it('refuses litres and vocabularies outside the forms, and a lactation of another animal', async () => {
    const cow = await animal(farm, 'MAL-1');
    const other = await animal(farm, 'MAL-2');
    const hers = await createLactation(other, '2026-03-01', 'vacuno');
    const kept = await saveWeighing(weighing(cow, '2026-03-12', 7));
    const bad: [string, Partial<MilkWeighingRecord>][] = [
      ['negative', { am_liters: -1 }],
      ['oversized', { pm_liters: 150 }],
      ['off-step', { am_liters: 12.34 }],
      ['calf size', { calf_size: 'enorme' }],
      ['milking type', { milking_type: 'triple' }],
      ["another cow's lactation", { lactation_id: hers.id }],
    ];
    for (const [name, change] of bad) {
      await expect(saveWeighing({ ...weighing(cow, '2026-03-12', 7), ...change }), name).rejects.toThrow();
      expect(await saveBulkWeighings([{ ...weighing(cow, '2026-03-12', 7), ...change }]), name).toEqual({
        saved: 0,
        errors: 1,
      });
    }
    expect(await dayRows(cow, '2026-03-12')).toEqual([expect.objectContaining({ id: kept.id, am_liters: 7 })]);
    await expect(saveWeighing({ ...weighing(cow, '', 7) })).rejects.toThrow();
    const { error } = await ana.client
      .from('milk_lactation_periods')
      .insert({ user_id: ana.userId, hacienda_id: farm, animal_id: cow, calving_date: TODAY, status: 'weird' });
    expect(error?.code).toBe('23514');
  });

  it('dries off with the given notes only, and a deleted lactation takes its weighings along', async () => {
    const cow = await animal(farm, 'SEC-1');
    const lactation = await createLactation(cow, '2026-02-01', 'bufalo', 'Primer parto');
    await saveWeighing({ ...weighing(cow, '2026-02-10', 5), lactation_id: lactation.id });
    await saveWeighing({ ...weighing(cow, '2026-02-11', 6), lactation_id: lactation.id });
    const dried = await dryOffLactation(lactation.id, '2026-03-20');
    expect(dried).toMatchObject({ status: 'dry', dry_off_date: '2026-03-20', notes: null });
    await vi.waitFor(async () =>
      expect((await feedEntries(lactation.id, 'lactation_end')).map((e) => e.payload)).toEqual([
        { dry_off_date: '2026-03-20' },
      ]),
      FEED_WAIT,
    );
    await expect(dryOffLactation(crypto.randomUUID(), '2026-03-20')).rejects.toThrow();

    expect((await loadLactations(cow)).map((l) => l.id)).toEqual([lactation.id]);
    expect(await loadAnimalWeighings(cow, '2026-02-11', '2026-02-28')).toHaveLength(1);
    await deleteLactation(lactation.id);
    expect(await loadLactations(cow)).toEqual([]);
    expect(await loadAnimalWeighings(cow)).toEqual([]);
    const loose = await saveWeighing(weighing(cow, '2026-03-01', 4));
    await deleteWeighing(loose.id);
    expect(await loadAnimalWeighings(cow)).toEqual([]);
  });

  it('reads a range with its lactation and animal, and filters species after the read', async () => {
    use(figuresFarm);
    const cow = await animal(figuresFarm, 'RNG-1', { display_name: 'Lucera', current_lote: 'Ordeño' });
    const buf = await animal(figuresFarm, 'RNG-2', { animal_type: 'bufalo' });
    const stray = await animal(figuresFarm, 'RNG-3');
    const lc = await createLactation(cow, '2026-01-01', 'vacuno');
    const lb = await createLactation(buf, '2026-01-01', 'bufalo');
    await saveBulkWeighings([
      { ...weighing(cow, '2026-01-05', 5), lactation_id: lc.id },
      { ...weighing(buf, '2026-01-06', 6), lactation_id: lb.id },
      weighing(stray, '2026-01-07', 7),
      { ...weighing(cow, '2026-01-20', 9), lactation_id: lc.id },
    ]);
    const all = await loadWeighingsByRange('2026-01-05', '2026-01-07');
    expect(all.map((r) => [r.date, r.animal_code, r.animal_name, r.animal_lote, r.animal_species, r.calving_date])).toEqual([
      ['2026-01-07', '', '', null, '', ''],
      ['2026-01-06', 'RNG-2', 'RNG-2', null, 'bufalo', '2026-01-01'],
      ['2026-01-05', 'RNG-1', 'Lucera', 'Ordeño', 'vacuno', '2026-01-01'],
    ]);
    expect((await loadWeighingsByRange('2026-01-01', '2026-01-31', 'vacuno')).map((r) => r.date)).toEqual([
      '2026-01-20',
      '2026-01-05',
    ]);
    await deleteLactation(lc.id);
    await deleteLactation(lb.id);
  });

  it('works out the four figures as of the pinned today', async () => {
    use(figuresFarm);
    const falling = await animal(figuresFarm, 'F-10', { display_name: 'Pinta' });
    const fresh = await animal(figuresFarm, 'F-2');
    const dry = await animal(figuresFarm, 'F-1');
    const lf = await createLactation(falling, '2026-01-30', 'vacuno');
    const ln = await createLactation(fresh, '2026-03-01', 'bufalo');
    const ld = await createLactation(dry, '2026-01-01', 'vacuno');
    const days = (from: number, to: number) =>
      Array.from({ length: to - from + 1 }, (_, i) => `2026-03-${String(from + i).padStart(2, '0')}`);
    await saveBulkWeighings([
      // Last 7 days 10 L a day, the 7 before 20 L: a fall below 90 %.
      ...days(25, 31).map((d) => ({ ...weighing(falling, d, 6, 4), lactation_id: lf.id })),
      ...days(18, 24).map((d) => ({ ...weighing(falling, d, 15, 5), lactation_id: lf.id })),
      ...days(29, 31).map((d) => ({ ...weighing(fresh, d, 8), lactation_id: ln.id })),
      { ...weighing(dry, '2026-03-31', 3), lactation_id: ld.id },
      // Outside the 30 days ending today.
      { ...weighing(dry, '2026-03-01', 50), lactation_id: ld.id },
    ]);
    await dryOffLactation(ld.id, '2026-03-31');

    const actives = await loadActiveLactations();
    expect(actives.map((l) => [l.animal_code, l.animal_name, l.species, l.dim])).toEqual([
      ['F-10', 'Pinta', 'vacuno', 60],
      ['F-2', null, 'bufalo', 30],
    ]);

    const dashboard = await getMilkAnimalDashboard();
    expect(dashboard.map((r) => [r.animal_code, r.lactation_id, r.dim, r.avg_7d, r.peak_liters, r.last_liters, r.trend])).toEqual([
      ['F-10', lf.id, 60, 10, 20, 10, 'down'],
      ['F-2', ln.id, 30, 8, 8, 8, 'unknown'],
    ]);

    const totals = await loadMilkDailyTotals('2026-03-24', TODAY);
    expect(totals.map((t) => [t.date, t.total_liters, t.record_count])).toEqual([
      ['2026-03-31', 21, 3],
      ['2026-03-30', 18, 2],
      ['2026-03-29', 18, 2],
      ['2026-03-28', 10, 1],
      ['2026-03-27', 10, 1],
      ['2026-03-26', 10, 1],
      ['2026-03-25', 10, 1],
      ['2026-03-24', 20, 1],
    ]);

    expect(await getMilkHerdSummary()).toEqual({
      total_today: 21,
      total_week: 70 + 24 + 3,
      total_month: 70 + 140 + 24 + 3,
      cows_in_lactation: 2,
      avg_del: 45,
    });

    const rows = await loadControlRows('2026-03-30');
    expect(rows.map((r) => [r.position, r.animal_code, r.am_liters, r.pm_liters, r.total_liters, r.has_record])).toEqual([
      [1, 'F-10', 6, 4, 10, true],
      [2, 'F-2', 8, 0, 8, true],
    ]);
    const empty = await loadControlRows('2026-02-01');
    expect(empty[0]).toEqual({
      position: 1,
      animal_id: falling,
      lactation_id: lf.id,
      animal_code: 'F-10',
      animal_name: 'Pinta',
      species: 'vacuno',
      dim: 60,
      am_liters: 0,
      pm_liters: 0,
      total_liters: 0,
      calf_size: 'sin_becerro',
      calf_present: false,
      milking_type: 'simple',
      notes: null,
      has_record: false,
    });
  });

  it('counts for a lactation only its own and the unassigned weighings from its calving on', async () => {
    const mixed = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'Ordeño mixto' }));
    use(mixed as string);
    const [twice, none, rising] = [await animal(mixed, 'G-1'), await animal(mixed, 'G-2'), await animal(mixed, 'G-3')];
    const older = await createLactation(twice, '2025-06-01', 'vacuno');
    await dryOffLactation(older.id, '2026-03-01');
    const current = await createLactation(twice, '2026-03-10', 'vacuno');
    const empty = await createLactation(none, '2026-03-20', 'vacuno');
    const up = await createLactation(rising, '2026-03-01', 'vacuno');
    const own = (a: string, id: string, date: string, am: number) => ({ ...weighing(a, date, am), lactation_id: id });
    await saveBulkWeighings([
      weighing(twice, '2026-03-05', 40), // before the calving
      own(twice, older.id, '2026-03-12', 30), // names the dried lactation
      weighing(twice, '2026-03-15', 25), // unassigned: the peak
      own(twice, current.id, '2026-03-20', 12),
      own(twice, current.id, '2026-03-27', 11),
      weighing(twice, '2026-03-28', 11),
      own(rising, up.id, '2026-03-20', 10),
      own(rising, up.id, '2026-03-26', 12),
      own(rising, up.id, '2026-03-29', 12),
      weighing(rising, '2026-03-31', 12), // unassigned: the newest
    ]);

    const dashboard = await getMilkAnimalDashboard();
    expect(dashboard.map((r) => [r.animal_code, r.lactation_id, r.dim, r.avg_7d, r.peak_liters, r.last_liters, r.trend])).toEqual([
      ['G-1', current.id, 21, 11, 25, 11, 'stable'],
      ['G-2', empty.id, 11, 0, 0, 0, 'unknown'],
      ['G-3', up.id, 30, 12, 12, 12, 'up'],
    ]);
    expect(await getMilkHerdSummary()).toEqual({
      total_today: 12,
      total_week: 11 + 11 + 12 + 12 + 12,
      total_month: 40 + 30 + 25 + 12 + 11 + 11 + 10 + 12 + 12 + 12,
      cows_in_lactation: 3,
      avg_del: 20.7, // (21 + 11 + 30) / 3
    });
  });

  it('keeps the stored day totals and lactation figures equal to the weighings afresh through every kind of write', async () => {
    const other = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'Temporal' }));
    const [a, b, c] = [await animal(farm, 'TOT-1'), await animal(farm, 'TOT-2'), await animal(farm, 'TOT-3')];
    const lactation: Record<string, string> = {};
    for (const cow of [a, b, c]) lactation[cow] = (await createLactation(cow, '2025-12-01', 'vacuno')).id;
    const row = (animalId: string, date: string, am: number, pm: number | null = null) => ({
      user_id: ana.userId,
      hacienda_id: farm,
      animal_id: animalId,
      lactation_id: lactation[animalId],
      date,
      am_liters: am,
      pm_liters: pm,
    });
    const weighings = ana.client.from('milk_weighing_records');
    // Two weighings of one lactation, so its top and newest can pass from one to the other.
    const inserted = (await must(
      weighings
        .insert([row(a, '2026-01-10', 5), row(b, '2026-01-10', 2.5), row(c, '2026-01-10', 3, 1), row(a, '2025-12-30', 5.5)])
        .select('id, animal_id, date'),
    )) as { id: string; animal_id: string; date: string }[];
    const id = (cow: string) => inserted.find((r) => r.animal_id === cow)!.id;
    const december = inserted.find((r) => r.date === '2025-12-30')!.id;
    const january = async () =>
      (
        (await must(
          ana.client.rpc('milk_daily_totals', { p_date_from: '2026-01-01', p_date_to: '2026-01-31', p_hacienda_id: farm }),
        )) as { date: string; total_liters: number; record_count: number }[]
      ).map((t) => [t.date, t.total_liters, t.record_count]);
    expect(await january()).toEqual([['2026-01-10', 11.5, 3]]);

    // Each step, then the stored totals against a fresh sum (as text: 9 and 9.0 differ).
    const steps: [string, () => PromiseLike<unknown>][] = [
      ['litres, to another number of decimals', () => must(weighings.update({ am_liters: 6.5 }).eq('id', id(a)))],
      ['the top lowered to equal litres', () => must(weighings.update({ am_liters: 5.5 }).eq('id', id(a)))],
      ['the date', () => must(weighings.update({ date: '2026-01-11' }).eq('id', id(b)))],
      ['the farm', () => must(weighings.update({ hacienda_id: other }).eq('id', id(c)))],
      ['the lactation left out', () => must(weighings.update({ lactation_id: null }).eq('id', december))],
      ['the lactation named again', () => must(weighings.update({ lactation_id: lactation[a] }).eq('id', december))],
      [
        'the animal and its lactation',
        () => must(weighings.update({ animal_id: b, lactation_id: lactation[b] }).eq('id', id(c))),
      ],
      ['the notes alone', () => must(weighings.update({ notes: 'Cojera' }).eq('id', id(a)))],
      [
        "the day's weighing upserted",
        () => must(weighings.upsert([row(a, '2026-01-10', 4), row(b, '2026-01-12', 1.5, 1)], { onConflict: 'user_id,animal_id,date' })),
      ],
      ['litres written in replication mode', () => must(ana.client.rpc('conf_milk_replica_liters', { p_record: id(b), p_am: 7 }))],
      ['a weighing deleted', () => must(weighings.delete().eq('id', id(a)))],
    ];
    for (const [name, step] of steps) {
      await step();
      expect(await drift(), name).toEqual([]);
    }
    expect(await january()).toEqual([
      ['2026-01-12', 2.5, 1],
      ['2026-01-11', 7, 1],
    ]);

    // Rows that go with their animal or their farm take their totals along.
    await must(ana.client.from('animals').delete().eq('id', b));
    expect(await january()).toEqual([]);
    await must(weighings.insert({ ...row(a, '2026-01-13', 2), hacienda_id: other }));
    await must(ana.client.rpc('conf_milk_purge_farm', { p_hacienda_id: other }));
    expect(await drift()).toEqual([]);
    await deleteLactation(lactation[a]);
    expect(await drift()).toEqual([]);
    expect(await must(ana.client.from('milk_lactation_figures').select('lactation_id').in('lactation_id', Object.values(lactation)))).toEqual([]);
  });

  it('refuses the figures of a farm that is not the caller', async () => {
    use(crypto.randomUUID());
    await expect(getMilkHerdSummary()).rejects.toThrow();
    const { error } = await ana.client.rpc('milk_herd_summary', { p_hacienda_id: crypto.randomUUID() });
    expect(error?.code).toBe('42501');
  });
});
