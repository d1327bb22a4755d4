// Milk, one account against another: neither reads nor changes the other's lactations and
// weighings, by table or by function.
import { resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cloudBinary, must, newFarmUser, startFarmCloud, type FarmCloud, type FarmUser } from './farmCloud';
import { refusalCases, type Attempt } from './isolationCases';

const TABLES = ['milk_lactation_periods', 'milk_weighing_records'] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = { farm: '', cow: '', lactation: '', record: '' };
const his = { farm: '', cow: '', lactation: '' };

async function cowWithLactation(user: FarmUser, farm: string, code: string) {
  const cow = (await must(
    user.client.from('animals').insert({ user_id: user.userId, hacienda_id: farm, code, sex: 'hembra' }).select('id').single(),
  )) as { id: string };
  const lactation = (await must(
    user.client
      .from('milk_lactation_periods')
      .insert({ user_id: user.userId, hacienda_id: farm, animal_id: cow.id, calving_date: '2026-03-01' })
      .select('id')
      .single(),
  )) as { id: string };
  return { cow: cow.id, lactation: lactation.id };
}

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud(['--extra-migrations', resolve(__dirname, 'milk-fixtures')]);
  if (!cloud) return;
  ana = await newFarmUser(cloud, 'ana');
  beto = await newFarmUser(cloud, 'beto');
  her.farm = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
  ({ cow: her.cow, lactation: her.lactation } = await cowWithLactation(ana, her.farm, 'V-1'));
  her.record = (
    (await must(
      ana.client
        .from('milk_weighing_records')
        .insert({
          user_id: ana.userId,
          hacienda_id: her.farm,
          animal_id: her.cow,
          lactation_id: her.lactation,
          date: '2026-03-10',
          am_liters: 9,
        })
        .select('id')
        .single(),
    )) as { id: string }
  ).id;
  his.farm = await must(beto.client.rpc('create_hacienda_with_check', { p_nombre: 'Suya' }));
  ({ cow: his.cow, lactation: his.lactation } = await cowWithLactation(beto, his.farm, 'B-1'));
}, 120_000);
afterAll(async () => cloud?.stop());

const weighingOf = (farm: string, animal: string, lactation: string | null, date = '2026-03-10') => ({
  user_id: beto.userId,
  hacienda_id: farm,
  animal_id: animal,
  lactation_id: lactation,
  date,
  am_liters: 1,
});

const attempts: Attempt[] = [
  ...(['milk_load_active_lactations', 'milk_animal_dashboard', 'milk_herd_summary'] as const).map(
    (fn): Attempt => ({
      name: `${fn} of her farm`,
      run: (db) => db.rpc(fn, { p_hacienda_id: her.farm }),
      refused: { code: '42501' },
    }),
  ),
  {
    name: 'milk_daily_totals of her farm',
    run: (db) => db.rpc('milk_daily_totals', { p_date_from: null, p_date_to: null, p_hacienda_id: her.farm }),
    refused: { code: '42501' },
  },
  {
    name: 'a lactation on her farm',
    run: (db) =>
      db.from('milk_lactation_periods').insert({
        user_id: beto.userId,
        hacienda_id: her.farm,
        animal_id: his.cow,
        calving_date: '2026-03-01',
      }),
  },
  {
    name: 'a lactation of her cow on his farm',
    run: (db) =>
      db.from('milk_lactation_periods').insert({
        user_id: beto.userId,
        hacienda_id: his.farm,
        animal_id: her.cow,
        calving_date: '2026-03-01',
      }),
  },
  {
    name: "her cow's day upserted from his farm",
    run: (db) =>
      db.from('milk_weighing_records').upsert(weighingOf(his.farm, her.cow, null), {
        onConflict: 'user_id,animal_id,date',
      }),
  },
  {
    name: 'his weighing under her lactation',
    run: (db) => db.from('milk_weighing_records').insert(weighingOf(his.farm, his.cow, her.lactation, '2026-03-11')),
  },
  {
    name: 'a weighing on her farm',
    run: (db) => db.from('milk_weighing_records').insert(weighingOf(her.farm, his.cow, null, '2026-03-12')),
  },
  {
    name: 'update her weighing',
    run: (db) => db.from('milk_weighing_records').update({ am_liters: 50 }).eq('id', her.record).select('id'),
    refused: 'no rows',
  },
  {
    name: 'dry off her lactation',
    run: (db) =>
      db
        .from('milk_lactation_periods')
        .update({ status: 'dry', dry_off_date: '2026-03-20' })
        .eq('id', her.lactation)
        .select('id'),
    refused: 'no rows',
  },
  {
    name: 'delete her lactation',
    run: (db) => db.from('milk_lactation_periods').delete().eq('id', her.lactation).select('id'),
    refused: 'no rows',
  },
  {
    name: 'delete her weighing',
    run: (db) => db.from('milk_weighing_records').delete().eq('id', her.record).select('id'),
    refused: 'no rows',
  },
  {
    name: 'move his lactation onto her cow',
    run: (db) => db.from('milk_lactation_periods').update({ animal_id: her.cow }).eq('id', his.lactation),
  },
];

describe.skipIf(!cloudBinary())('milk isolation', () => {
  refusalCases(() => ({ owner: ana, other: beto }), {
    readable: TABLES,
    watched: TABLES,
    attempts,
  });

  it('her day totals are hers to read alone, and only her weighings write them', async () => {
    const day = { farm_id: her.farm, date: '2026-03-10' };
    expect(await must(ana.client.from('milk_farm_day_totals').select('owner_id, farm_id, date, total_liters, record_count'))).toEqual([
      { owner_id: ana.userId, ...day, total_liters: 9, record_count: 1 },
    ]);
    expect(await must(beto.client.from('milk_farm_day_totals').select('*').eq('farm_id', her.farm))).toEqual([]);
    const forged = { owner_id: ana.userId, ...day, liters_scale: 0, total_liters: 1, record_count: 1 };
    for (const db of [ana.client, beto.client]) {
      expect((await db.from('milk_farm_day_totals').insert(forged)).error?.code).toBe('42501');
      expect((await db.from('milk_farm_day_totals').update({ total_liters: 1 }).eq('farm_id', her.farm)).error?.code).toBe('42501');
    }
  });

  it("her lactations' figures are hers to read alone, and only her weighings write them", async () => {
    const figures = { farm_id: her.farm, lactation_id: her.lactation, animal_id: her.cow };
    expect(
      await must(ana.client.from('milk_lactation_figures').select('owner_id, farm_id, lactation_id, animal_id, peak_liters, last_liters')),
    ).toEqual([{ owner_id: ana.userId, ...figures, peak_liters: 9, last_liters: 9 }]);
    expect(await must(beto.client.from('milk_lactation_figures').select('*').eq('farm_id', her.farm))).toEqual([]);
    const forged = { owner_id: ana.userId, ...figures, peak_liters: 1, peak_date: '2026-03-11', last_liters: 1, last_date: '2026-03-11' };
    for (const db of [ana.client, beto.client]) {
      expect((await db.from('milk_lactation_figures').insert(forged)).error?.code).toBe('42501');
      expect((await db.from('milk_lactation_figures').update({ peak_liters: 1 }).eq('farm_id', her.farm)).error?.code).toBe('42501');
    }
  });

  it('her figures count none of his weighings', async () => {
    await must(
      beto.client.from('milk_weighing_records').insert(weighingOf(his.farm, his.cow, his.lactation, '2026-03-10')),
    );
    const totals = await must(
      ana.client.rpc('milk_daily_totals', { p_date_from: null, p_date_to: null, p_hacienda_id: her.farm }),
    );
    expect(totals).toEqual([{ date: '2026-03-10', total_liters: 9, record_count: 1 }]);
  });
});
