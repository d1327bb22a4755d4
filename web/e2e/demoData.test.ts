import { afterEach, beforeAll, describe, expect, inject, it, vi } from 'vitest';
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import { memoryStorage, must } from './harness/demoSeeding';
import type { RunningCloud } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import {
  demoDataIdsKey,
  demoRemovalText,
  demoRowsLeftWith,
  hasDemoDataWith,
  insertDemoDataWith,
  readDemoRecord,
  removeDemoDataWith,
  type DemoDataIds,
} from '../demo/demoDataStore';
import { buildDemoDataset } from '../demo/demoGenerator';

const cloud = inject('cloud');

type Account = Awaited<ReturnType<typeof confirmedAccount>>;
type Row = Record<string, unknown>;

/** A second client of the account whose requests matching `refuse` get a 500 before reaching the gateway. */
async function refusingClient(account: Account, refuse: (method: string, url: string) => boolean) {
  const running = cloud as unknown as RunningCloud;
  const client = createClient(running.url, running.key, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    global: {
      fetch: (input, init) => {
        const url = String(input instanceof Request ? input.url : input);
        const method = (init?.method ?? 'GET').toUpperCase();
        if (refuse(method, url))
          return Promise.resolve(
            new Response(JSON.stringify({ message: 'refused by the test', code: 'XX000' }), {
              status: 500,
              headers: { 'content-type': 'application/json' },
            }),
          );
        return fetch(input, init);
      },
    },
  });
  await must(client.auth.signInWithPassword({ email: account.email, password: account.password }));
  return client;
}

const TABLES = [
  'animals',
  'sales',
  'treatments',
  'inventory_movements',
  'milk_lactation_periods',
  'milk_weighing_records',
  'births',
] as const;

/** How many rows of each table the account holds in the farm. */
async function counts(client: SupabaseClient, farm: string) {
  const out: Record<string, number> = {};
  for (const t of TABLES) {
    const { count, error } = await client
      .from(t)
      .select('id', { count: 'exact', head: true })
      .eq('hacienda_id', farm);
    if (error) throw new Error(JSON.stringify(error));
    out[t] = count ?? 0;
  }
  return out;
}

const daysAgo = (n: number) => new Date(Date.now() - n * 86_400_000).toISOString().slice(0, 10);

/** The account's record as the database keeps it, read as any browser of the account would. */
const recordOf = (account: Account) =>
  readDemoRecord({ client: account.client, storage: memoryStorage() }, account.userId);
const sizes = (ids: DemoDataIds | null) =>
  ids &&
  [ids.animals, ids.sales, ids.treatments, ids.movements, ids.lactations, ids.weighings, ids.births].map(
    (l) => l.length,
  );

describe.skipIf(!cloud)('demo data through the gateway', () => {
  let owner: Account;
  let other: Account;
  let farm: string;
  let otherFarm: string;

  beforeAll(async () => {
    const running = cloud as unknown as RunningCloud;
    [owner, other] = await Promise.all([
      confirmedAccount(running, 'demo'),
      confirmedAccount(running, 'vecino'),
    ]);
    farm = await must<string>(owner.client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
    otherFarm = await must<string>(other.client.rpc('create_hacienda_with_check', { p_nombre: 'El Vecino' }));
  });
  afterEach(() => vi.restoreAllMocks());

  it('a buffalo insertion records every row, leaves the farm’s own BUF-001 alone, and removal takes exactly them', async () => {
    const own = await must<{ created: { id: string }[] }>(
      owner.client.rpc('bulk_create_animals', {
        p_rows: [{ code: 'BUF-001', display_name: 'La Mía', animal_type: 'bufalo', sex: 'hembra' }],
        p_hacienda_id: farm,
      }),
    );
    const ownId = own.created[0]!.id;
    const storage = memoryStorage();
    await insertDemoDataWith({ client: owner.client, storage }, owner.userId, farm, 'bufalo');

    const ids = (await recordOf(owner))!;
    // BUF-001 is taken by the farm's own animal: no milk step (its cow is missing), and no birth
    // of which it would be the mother, so neither its calf BUF-076: 98 demo animals. The other 7
    // calves are made by their births and moved into their lot, each move two ledger rows.
    expect(sizes(ids)).toEqual([98, 30, 8, 6 + 14, 0, 0, 7]);
    expect(ids.animals).not.toContain(ownId);
    const mine = await must<Row[]>(owner.client.from('animals').select('*').eq('id', ownId));
    expect(mine[0]).toMatchObject({ display_name: 'La Mía', notes: null, mother_animal_id: null });
    const calf = await must<Row[]>(
      owner.client
        .from('animals')
        .select('mother_animal_id, father_animal_id, birth_record_id, current_lote, breed, notes')
        .eq('code', 'BUF-077'),
    );
    expect(calf[0]!.birth_record_id).toEqual(expect.any(String));
    expect(calf[0]!.mother_animal_id).toEqual(expect.any(String));
    expect(calf[0]).toMatchObject({ current_lote: 'Becerros Búfalo', notes: '[DEMO]' });
    // Every birth went through the birth function, which opened its mother's cycle.
    const cycles = await must<Row[]>(
      owner.client.from('reproduction_cycles').select('birth_id').eq('hacienda_id', farm),
    );
    expect(cycles.map((c) => c.birth_id).sort()).toEqual([...ids.births].sort());
    const lotes = await must<Row[]>(
      owner.client.from('lotes').select('nombre, tipo').eq('hacienda_id', farm),
    );
    expect(lotes.map((l) => `${l.nombre}: ${l.tipo}`).sort()).toEqual(
      [
        'Becerros Búfalo: cria',
        'Búfalas de Reemplazo: custom',
        'Búfalas en Producción: produccion',
        'Búfalas Secas: seca',
        'Toros Reproductores: custom',
      ].sort(),
    );

    await removeDemoDataWith({ client: owner.client, storage }, owner.userId);
    expect(await recordOf(owner)).toBeNull();
    expect(await counts(owner.client, farm)).toEqual({
      animals: 1,
      sales: 0,
      treatments: 0,
      inventory_movements: 0,
      milk_lactation_periods: 0,
      milk_weighing_records: 0,
      births: 0,
    });
    expect(
      (await must<Row[]>(owner.client.from('animals').select('id').eq('hacienda_id', farm)))[0]!.id,
    ).toBe(ownId);
    await must(owner.client.from('animals').delete().eq('id', ownId));
  });

  it('a clean farm records 100, 30, 8, 6 + 16, 35, 700 and 8 ids', async () => {
    const storage = memoryStorage();
    await insertDemoDataWith({ client: owner.client, storage }, owner.userId, farm, 'bufalo');
    expect(storage.map.size).toBe(0);
    expect(sizes(await recordOf(owner))).toEqual([100, 30, 8, 6 + 16, 35, 700, 8]);
    // The dashboard ranks cows by their last week of milk as the database dates it: every demo
    // cow in milk has one.
    const milk = await must<{ animal_code: string; avg_7d: number }[]>(
      owner.client.rpc('milk_animal_dashboard', { p_hacienda_id: farm, p_user_id: owner.userId }),
    );
    expect(milk).toHaveLength(35);
    expect(milk.filter((row) => !(Number(row.avg_7d) > 0)).map((row) => row.animal_code)).toEqual([]);

    // A removal forced to fail deletes nothing and keeps the record whole; the next try removes all.
    const record = await recordOf(owner);
    const failing = await refusingClient(
      owner,
      (m, url) => m === 'POST' && url.includes('/rpc/remove_demo_record'),
    );
    await expect(removeDemoDataWith({ client: failing, storage }, owner.userId)).rejects.toMatchObject({
      code: 'XX000',
    });
    expect(await recordOf(owner)).toEqual(record);
    expect((await counts(owner.client, farm)).animals).toBe(100);
    expect(await demoRowsLeftWith({ client: owner.client, storage }, owner.userId)).toBe(
      100 + 30 + 8 + 22 + 35 + 700 + 8,
    );
    const result = await removeDemoDataWith({ client: owner.client, storage }, owner.userId);
    expect(result).toEqual({ removed: 903, keptAnimals: [], keptRows: 0 });
    expect(await recordOf(owner)).toBeNull();
    expect(Object.values(await counts(owner.client, farm)).every((n) => n === 0)).toBe(true);
  });

  it('removal keeps the rows the user changed and the demo animals the user built on, and names them', async () => {
    const ownFarm = await must<string>(
      owner.client.rpc('create_hacienda_with_check', { p_nombre: 'Con Datos' }),
    );
    const storage = memoryStorage();
    await insertDemoDataWith({ client: owner.client, storage }, owner.userId, ownFarm, 'bufalo');
    const ids = (await recordOf(owner))!;
    expect(ids.writtenAt).toEqual(expect.any(String));
    const real = await must<{ created: { id: string }[] }>(
      owner.client.rpc('bulk_create_animals', {
        p_rows: [{ code: 'MIA-1', display_name: 'Mía', animal_type: 'bufalo', sex: 'hembra' }],
        p_hacienda_id: ownFarm,
      }),
    );
    // A weighing of the user on a demo cow in milk.
    const [lactation] = await must<{ id: string; animal_id: string }[]>(
      owner.client.from('milk_lactation_periods').select('id, animal_id').eq('id', ids.lactations[0]!),
    );
    await must(
      owner.client.from('milk_weighing_records').insert({
        hacienda_id: ownFarm,
        animal_id: lactation!.animal_id,
        lactation_id: lactation!.id,
        date: daysAgo(20),
        am_liters: 5,
        pm_liters: 4,
      }),
    );
    // A birth the user records for another demo cow.
    const [dry] = await must<{ id: string; code: string }[]>(
      owner.client
        .from('animals')
        .select('id, code')
        .eq('hacienda_id', ownFarm)
        .eq('current_lote', 'Búfalas Secas')
        .order('code')
        .limit(1),
    );
    await must(
      owner.client.rpc('managed_save_birth', {
        p_child_code: 'MIA-CRIA',
        p_date: daysAgo(0),
        p_sex: 'hembra',
        p_animal_type: 'bufalo',
        p_mother_animal_id: dry!.id,
        p_hacienda_id: ownFarm,
      }),
    );
    // A demo sale the user corrected.
    await must(owner.client.from('sales').update({ litros: 999 }).eq('id', ids.sales[0]!));
    const weighed = await must<{ code: string }[]>(
      owner.client.from('animals').select('code').eq('id', lactation!.animal_id),
    );

    const result = await removeDemoDataWith({ client: owner.client, storage }, owner.userId);
    expect(result.keptAnimals.map((a) => a.code).sort()).toEqual([weighed[0]!.code, dry!.code].sort());
    expect(demoRemovalText(result)).toContain(`${dry!.code} (`);
    expect(await hasDemoDataWith({ client: owner.client, storage }, owner.userId)).toBe(false);
    const left = await counts(owner.client, ownFarm);
    // The two demo cows, the user's animal and the user's calf; the corrected sale; the weighed
    // cow's lactation and the user's weighing; the user's birth.
    expect(left).toEqual({
      animals: 4,
      sales: 1,
      treatments: 0,
      inventory_movements: expect.any(Number),
      milk_lactation_periods: 1,
      milk_weighing_records: 1,
      births: 1,
    });
    const animals = await must<{ id: string; code: string }[]>(
      owner.client.from('animals').select('id, code').eq('hacienda_id', ownFarm),
    );
    expect(animals.map((a) => a.code).sort()).toEqual(
      ['MIA-1', 'MIA-CRIA', weighed[0]!.code, dry!.code].sort(),
    );
    expect(animals.map((a) => a.id)).toContain(real.created[0]!.id);
    const sales = await must<{ litros: number }[]>(
      owner.client.from('sales').select('litros').eq('hacienda_id', ownFarm),
    );
    expect(sales).toEqual([{ litros: 999 }]);
    // The kept cows hold their codes in the account: the farm goes to the trash for the next cases.
    await must(owner.client.rpc('delete_hacienda_cascade', { p_hacienda_id: ownFarm }));
  });

  it('a second insertion adds to the record, so the first one stays removable', async () => {
    const storage = memoryStorage();
    await insertDemoDataWith({ client: owner.client, storage }, owner.userId, farm, 'bufalo');
    const second = await must<string>(
      owner.client.rpc('create_hacienda_with_check', { p_nombre: 'Segunda' }),
    );
    await insertDemoDataWith({ client: owner.client, storage }, owner.userId, second, 'vacuno');
    expect((await recordOf(owner))!.animals).toHaveLength(200);
    await removeDemoDataWith({ client: owner.client, storage }, owner.userId);
    expect(Object.values(await counts(owner.client, farm)).every((n) => n === 0)).toBe(true);
    expect(Object.values(await counts(owner.client, second)).every((n) => n === 0)).toBe(true);
  });

  it('with the milk inserts refused the insertion still succeeds without lactations', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const storage = memoryStorage();
    const noMilk = await refusingClient(owner, (m, url) => m === 'POST' && url.includes('/rest/v1/milk_'));
    await insertDemoDataWith({ client: noMilk, storage }, owner.userId, farm, 'vacuno');
    expect(sizes(await recordOf(owner))).toEqual([100, 30, 8, 6 + 16, 0, 0, 8]);
    expect(warn).toHaveBeenCalledWith(
      '[demoDataService] Lactations/weighings skipped — milk module unavailable?',
      expect.anything(),
    );
    await removeDemoDataWith({ client: owner.client, storage }, owner.userId);
    expect(Object.values(await counts(owner.client, farm)).every((n) => n === 0)).toBe(true);
  });

  it('refuses a herd into another user’s farm and a record of their ids deletes nothing of theirs', async () => {
    const { error } = await owner.client.rpc('bulk_create_animals', {
      p_rows: [{ code: 'X-1', user_id: other.userId, hacienda_id: otherFarm }],
      p_hacienda_id: otherFarm,
    });
    expect(error?.code).toBe('42501');
    await expect(
      insertDemoDataWith(
        { client: owner.client, storage: memoryStorage() },
        owner.userId,
        otherFarm,
        'bufalo',
      ),
    ).rejects.toMatchObject({ code: '42501' });

    await insertDemoDataWith(
      { client: other.client, storage: memoryStorage() },
      other.userId,
      otherFarm,
      'mixto',
    );
    const before = await counts(other.client, otherFarm);
    expect(before.animals).toBe(100);
    expect(before.milk_weighing_records).toBe(720);
    // The neighbour's record, replayed in the owner's browser under the owner's key: it moves
    // into the owner's record, and the removal deletes nothing of the neighbour's.
    const stolen = memoryStorage();
    stolen.setItem(demoDataIdsKey(owner.userId), JSON.stringify(await recordOf(other)));
    await removeDemoDataWith({ client: owner.client, storage: stolen, haciendaId: farm }, owner.userId);
    expect(await counts(other.client, otherFarm)).toEqual(before);
    // Nor can the owner write a record into the neighbour's farm.
    const { error: foreign } = await owner.client.rpc('save_demo_record', {
      p_hacienda_id: otherFarm,
      p_ids: { animals: [] },
    });
    expect(foreign?.code).toBe('42501');
    expect(await recordOf(other)).not.toBeNull();
  });

  it('an insertion without births still keeps the clock, and its removal keeps nothing', async () => {
    const plainFarm = await must<string>(
      owner.client.rpc('create_hacienda_with_check', { p_nombre: 'Sin Partos' }),
    );
    const storage = memoryStorage();
    const dataset = { ...buildDemoDataset('vacuno'), births: [] };
    await insertDemoDataWith({ client: owner.client, storage }, owner.userId, plainFarm, 'vacuno', dataset);
    const ids = (await recordOf(owner))!;
    expect(ids.births).toEqual([]);
    expect(Math.abs(Date.parse(ids.writtenAt!) - Date.now())).toBeLessThan(60_000);
    const result = await removeDemoDataWith({ client: owner.client, storage }, owner.userId);
    expect(result).toMatchObject({ keptAnimals: [], keptRows: 0 });
    expect(Object.values(await counts(owner.client, plainFarm)).every((n) => n === 0)).toBe(true);
  });

  it('the status counts nothing for a record that lists no row, reads the clock, and refuses a malformed list', async () => {
    const status = (ids: unknown) => owner.client.rpc('demo_data_status', { p_ids: ids });
    for (const ids of [{}, { animals: [] }, { animals: [], births: [], sales: [] }]) {
      const { data, error } = await status(ids);
      expect(error, JSON.stringify(ids)).toBeNull();
      const reply = data as { rows: number; clock: string };
      expect(reply.rows, JSON.stringify(ids)).toBe(0);
      expect(Math.abs(Date.parse(reply.clock) - Date.now())).toBeLessThan(60_000);
    }
    for (const ids of [[], { animals: [], sales: null }, { births: 'x' }, { animals: {} }]) {
      const { error } = await status(ids);
      expect(error?.code, JSON.stringify(ids)).toBe('22023');
    }
  });

  it('an older page’s record in this browser moves to the database on first sight; then any browser removes its rows', async () => {
    const storage = memoryStorage();
    await insertDemoDataWith({ client: owner.client, storage }, owner.userId, farm, 'bufalo');
    const record = (await recordOf(owner))!;
    // As an older page kept it: in this browser only.
    await must(owner.client.from('demo_records').delete().eq('user_id', owner.userId));
    const older = memoryStorage();
    older.setItem(demoDataIdsKey(owner.userId), JSON.stringify(record));
    const elsewhere = { client: owner.client, storage: memoryStorage() };
    expect(await hasDemoDataWith(elsewhere, owner.userId)).toBe(false);
    // A record that is not JSON stays where it is and moves nothing.
    const broken = memoryStorage();
    broken.setItem(demoDataIdsKey(owner.userId), '{not json');
    expect(
      await hasDemoDataWith({ client: owner.client, storage: broken, haciendaId: farm }, owner.userId),
    ).toBe(false);
    expect(broken.map.size).toBe(1);

    expect(
      await hasDemoDataWith({ client: owner.client, storage: older, haciendaId: farm }, owner.userId),
    ).toBe(true);
    expect(older.map.size).toBe(0);
    expect(await recordOf(owner)).toEqual(record);
    expect(await demoRowsLeftWith(elsewhere, owner.userId)).toBe(
      Object.values(record).reduce((n, list) => n + (Array.isArray(list) ? list.length : 0), 0),
    );
    await removeDemoDataWith(elsewhere, owner.userId);
    expect((await counts(owner.client, farm)).animals).toBe(0);
    expect(await recordOf(owner)).toBeNull();
  });
});
