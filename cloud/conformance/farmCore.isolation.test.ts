// Farm core, one account against another: neither sees nor changes the other's farms, lots,
// animals, events or identifiers, by table or by function, nor reaches her farm's trash.
// Module files of the same shape: presets.isolation.test.ts, access.isolation.test.ts.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cloudBinary, must, startWithTwoFarmers, type FarmCloud, type FarmUser } from './farmCloud';
import { expectNoRowsOf, expectRefusedAndUnchanged, type Attempt } from './isolationCases';

const TABLES = ['haciendas', 'lotes', 'animals', 'animal_events', 'animal_identifiers'] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = { farm: '', lot: '', cow: '', calf: '' };
let hisFarm = '';
let hisLot = '';
let hisCow = '';

beforeAll(async () => {
  const started = await startWithTwoFarmers();
  if (!started) return;
  ({ cloud, ana, beto } = started);
  her.farm = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
  her.lot = (
    await must(
      ana.client
        .from('lotes')
        .insert({
          user_id: ana.userId,
          hacienda_id: her.farm,
          nombre: 'Ordeño',
        })
        .select('id')
        .single(),
    )
  ).id;
  const cows = await must(
    ana.client
      .from('animals')
      .insert([
        {
          user_id: ana.userId,
          hacienda_id: her.farm,
          code: 'AR-1',
          current_lote_id: her.lot,
        },
        { user_id: ana.userId, hacienda_id: her.farm, code: 'AR-2' },
      ])
      .select('id')
      .order('code'),
  );
  [her.cow, her.calf] = cows.map((c: { id: string }) => c.id);
  await must(
    ana.client.from('animal_events').insert({
      user_id: ana.userId,
      hacienda_id: her.farm,
      animal_id: her.cow,
      event_type: 'note',
      source_module: 'ficha',
    }),
  );
  await must(
    ana.client
      .from('animal_identifiers')
      .insert({ user_id: ana.userId, animal_id: her.cow, identifier: 'X-1' }),
  );
  hisFarm = await must(beto.client.rpc('create_hacienda_with_check', { p_nombre: 'Suya' }));
  hisLot = (
    await must(
      beto.client
        .from('lotes')
        .insert({ user_id: beto.userId, hacienda_id: hisFarm, nombre: 'Suyo' })
        .select('id')
        .single(),
    )
  ).id;
  hisCow = (
    await must(
      beto.client
        .from('animals')
        .insert({ user_id: beto.userId, hacienda_id: hisFarm, code: 'B-1' })
        .select('id')
        .single(),
    )
  ).id;
}, 120_000);
afterAll(async () => cloud?.stop());

// Plain writes on her rows: the row rules let him touch none.
const plainWrites: Attempt[] = [
  {
    name: 'rename her farm',
    run: (db) => db.from('haciendas').update({ nombre: 'Mía' }).eq('id', her.farm).select(),
    refused: 'no rows',
  },
  {
    name: 'rename her lot',
    run: (db) => db.from('lotes').update({ nombre: 'Mío' }).eq('id', her.lot).select(),
    refused: 'no rows',
  },
  {
    name: 'recode her animal',
    run: (db) => db.from('animals').update({ code: 'Z' }).eq('id', her.cow).select(),
    refused: 'no rows',
  },
  {
    name: 'delete her animal',
    run: (db) => db.from('animals').delete().eq('id', her.calf).select(),
    refused: 'no rows',
  },
  {
    name: 'delete her events',
    run: (db) => db.from('animal_events').delete().eq('animal_id', her.cow).select(),
    refused: 'no rows',
  },
];

// Writes into her farm, onto her animal, or pointing his rows at hers: refused outright.
const intrusions: Attempt[] = [
  {
    name: 'an animal in her farm',
    run: (db) => db.from('animals').insert({ user_id: beto.userId, hacienda_id: her.farm, code: 'B-2' }),
  },
  {
    name: 'an animal under her id',
    run: (db) => db.from('animals').insert({ user_id: ana.userId, code: 'B-3' }),
  },
  {
    name: 'a lot in her farm',
    run: (db) =>
      db.from('lotes').insert({
        user_id: beto.userId,
        hacienda_id: her.farm,
        nombre: 'Intruso',
      }),
  },
  {
    name: 'an event on her animal',
    run: (db) =>
      db.from('animal_events').insert({
        user_id: beto.userId,
        animal_id: her.cow,
        event_type: 'note',
        source_module: 'ficha',
      }),
  },
  {
    name: 'an identifier on her animal',
    run: (db) =>
      db.from('animal_identifiers').insert({ user_id: beto.userId, animal_id: her.cow, identifier: 'Y' }),
  },
  {
    name: 'his animal with her cow as mother',
    run: (db) => db.from('animals').update({ mother_animal_id: her.cow }).eq('id', hisCow),
  },
  {
    name: 'his animal into her lot',
    run: (db) => db.from('animals').update({ current_lote_id: her.lot }).eq('id', hisCow),
  },
  {
    name: 'his farm handed to her',
    run: (db) => db.from('haciendas').update({ user_id: ana.userId }).eq('id', hisFarm),
  },
];

// Functions given her ids.
const calls: Attempt[] = [
  {
    name: 'merge_animals of her two',
    run: (db) => db.rpc('merge_animals', { p_keep: her.cow, p_merge: her.calf }),
  },
  {
    name: 'merge_animals of hers into his',
    run: (db) => db.rpc('merge_animals', { p_keep: hisCow, p_merge: her.calf }),
  },
  {
    name: 'move_animals_to_lote of her animal',
    run: (db) =>
      db.rpc('move_animals_to_lote', {
        p_animal_ids: [her.cow],
        p_lote_id: null,
        p_hacienda_id: her.farm,
      }),
  },
  {
    name: 'move_animals_to_lote of his animal into her lot',
    run: (db) =>
      db.rpc('move_animals_to_lote', {
        p_animal_ids: [hisCow],
        p_lote_id: her.lot,
        p_hacienda_id: hisFarm,
      }),
  },
  {
    name: 'move_animals_to_lote of hers with his',
    run: (db) =>
      db.rpc('move_animals_to_lote', {
        p_animal_ids: [her.cow, hisCow],
        p_lote_id: hisLot,
        p_hacienda_id: hisFarm,
      }),
  },
  {
    name: 'delete_lote of her lot',
    run: (db) => db.rpc('delete_lote', { p_lote_id: her.lot }),
  },
  ...[
    'hacienda_delete_preview',
    'delete_hacienda_cascade',
    'restore_hacienda_cascade_v2',
    'purge_hacienda_cascade',
  ].map((fn): Attempt => ({
    name: `${fn} of her farm`,
    run: (db) => db.rpc(fn, { p_hacienda_id: her.farm }),
    refused: { code: '42501' },
  })),
];

describe.skipIf(!cloudBinary())('farm core: one account against another', () => {
  it.each(TABLES)('%s: the other account reads none of her rows', async (table) => {
    await expectNoRowsOf(beto.client, table, ana.userId);
  });

  it('her farm in the trash is in no list of his, and he can neither restore nor purge it', async () => {
    const old = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'Vieja' }));
    await must(ana.client.rpc('delete_hacienda_cascade', { p_hacienda_id: old }));
    expect(await must(beto.client.rpc('list_hacienda_trash'))).toEqual([]);
    for (const fn of ['restore_hacienda_cascade_v2', 'purge_hacienda_cascade']) {
      const { error } = await beto.client.rpc(fn, { p_hacienda_id: old });
      expect(error?.code, fn).toBe('42501');
    }
    const trash = (await must(ana.client.rpc('list_hacienda_trash'))) as {
      hacienda_id: string;
    }[];
    expect(trash.map((t) => t.hacienda_id)).toEqual([old]);
  });

  it.each([...plainWrites, ...intrusions, ...calls].map((a) => [a.name, a] as const))(
    '%s is refused and changes none of her rows',
    async (_, attempt) => {
      await expectRefusedAndUnchanged(ana.client, beto.client, TABLES, attempt);
    },
  );

  it('her rows are still as she left them', async () => {
    const cow = await must(
      ana.client
        .from('animals')
        .select('current_lote_id, current_lote, deleted_at')
        .eq('id', her.cow)
        .single(),
    );
    expect(cow).toEqual({
      current_lote_id: her.lot,
      current_lote: 'Ordeño',
      deleted_at: null,
    });
    const calf = await must(
      ana.client.from('animals').select('deleted_at, merged_into').eq('id', her.calf).single(),
    );
    expect(calf).toEqual({ deleted_at: null, merged_into: null });
    expect(await must(ana.client.from('lotes').select('id'))).toEqual([{ id: her.lot }]);
    const farm = await must(ana.client.from('haciendas').select('nombre').eq('id', her.farm).single());
    expect(farm.nombre).toBe('La Esperanza');
    const codes = await must(ana.client.from('animals').select('code').order('code'));
    expect(codes).toEqual([{ code: 'AR-1' }, { code: 'AR-2' }]);
  });

  it('the anonymous key alone reaches nothing', async () => {
    const anon = (await import('@supabase/supabase-js')).createClient(cloud!.url, cloud!.key, {
      auth: { persistSession: false },
    });
    for (const table of ['haciendas', 'lotes', 'animals', 'animal_events']) {
      const { data } = await anon.from(table).select('id');
      expect(data ?? []).toEqual([]);
    }
    const { error } = await anon.rpc('create_hacienda_with_check', {
      p_nombre: 'Nadie',
    });
    expect(error).not.toBeNull();
  });
});
