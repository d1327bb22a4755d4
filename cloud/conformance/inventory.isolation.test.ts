// Inventory, one account against another: neither reads nor changes the other's ledger, births or
// deaths, and the entry, exit and transfer functions refuse every id that is not the caller's.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cloudBinary, must, startWithTwoFarmers, type FarmCloud, type FarmUser } from './farmCloud';
import { expectNoRowsOf, expectRefusedAndUnchanged, type Attempt } from './isolationCases';

const TABLES = ['animals', 'inventory_movements', 'animal_events', 'animal_deaths', 'lotes'] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = { farm: '', farm2: '', lot: '', lot2: '', cow: '', movement: '' };
const his = { farm: '', farm2: '', lot: '', cow: '' };

beforeAll(async () => {
  const started = await startWithTwoFarmers();
  if (!started) return;
  ({ cloud, ana, beto } = started);
  her.farm = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
  her.farm2 = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'El Paraíso' }));
  her.lot = (
    await must(
      ana.client.from('lotes').insert({ hacienda_id: her.farm, nombre: 'Mautas' }).select('id').single(),
    )
  ).id;
  her.lot2 = (
    await must(
      ana.client.from('lotes').insert({ hacienda_id: her.farm2, nombre: 'Secas' }).select('id').single(),
    )
  ).id;
  const created = await must(
    ana.client.rpc('bulk_create_animals', {
      p_rows: [{ code: 'A-1', current_lote_id: her.lot }],
      p_hacienda_id: her.farm,
      p_register_entry: true,
    }),
  );
  her.cow = (created as { created: { id: string }[] }).created[0].id;
  her.movement = (await must(ana.client.from('inventory_movements').select('id').single())).id;

  his.farm = await must(beto.client.rpc('create_hacienda_with_check', { p_nombre: 'Suya' }));
  his.farm2 = await must(beto.client.rpc('create_hacienda_with_check', { p_nombre: 'Suya 2' }));
  his.lot = (
    await must(
      beto.client.from('lotes').insert({ hacienda_id: his.farm, nombre: 'Suyo' }).select('id').single(),
    )
  ).id;
  his.cow = (
    (await must(
      beto.client.rpc('bulk_create_animals', {
        p_rows: [{ code: 'B-1' }],
        p_hacienda_id: his.farm,
      }),
    )) as { created: { id: string }[] }
  ).created[0].id;
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())('the herd ledger of one account against another', () => {
  it.each(['inventory_movements', 'births', 'animal_deaths'])(
    '%s: he reads none of her rows',
    async (table) => {
      await expectNoRowsOf(beto.client, table, ana.userId);
    },
  );

  it('his update of her movement changes nothing and the fallback insert with its id fails', async () => {
    expect(
      await must(
        beto.client.from('inventory_movements').update({ quantity: 99 }).eq('id', her.movement).select(),
      ),
    ).toEqual([]);
    const { error } = await beto.client
      .from('inventory_movements')
      .insert({
        id: her.movement,
        hacienda_id: his.farm,
        quantity: 99,
        action: 'Entrada',
      })
      .select();
    expect(error).not.toBeNull();
    const mine = await must(
      ana.client.from('inventory_movements').select('quantity').eq('id', her.movement).single(),
    );
    expect(mine.quantity).toBe(1);
  });

  it('his rows cannot name her farm, and nobody writes births or deaths directly', async () => {
    const { error: farmError } = await beto.client
      .from('inventory_movements')
      .insert({ hacienda_id: her.farm, quantity: 1, action: 'Entrada' });
    expect(farmError?.code).toBe('42501');
    for (const table of ['births', 'animal_deaths']) {
      const row =
        table === 'births'
          ? { hacienda_id: her.farm, child_code: 'X' }
          : { hacienda_id: her.farm, animal_id: her.cow };
      const { error } = await ana.client.from(table).insert(row);
      expect(error?.code).toBe('42501');
    }
  });

  it("a row's account and profile stamp come from the server, whatever is sent", async () => {
    const { error } = await beto.client.from('inventory_movements').insert({
      user_id: ana.userId,
      hacienda_id: his.farm,
      quantity: 1,
      action: 'Entrada',
    });
    expect(error?.code).toBe('42501');
    const row = await must(
      beto.client
        .from('inventory_movements')
        .insert({
          hacienda_id: his.farm,
          quantity: 1,
          action: 'Entrada',
          created_by_profile_id: '00000000-0000-4000-8000-000000000001',
        })
        .select('user_id, created_by_profile_id')
        .single(),
    );
    expect(row).toEqual({
      user_id: beto.userId,
      created_by_profile_id: null,
    });
  });

  it.each([
    [
      'bulk_create_animals into her farm',
      () => ['bulk_create_animals', { p_rows: [{ code: 'Z-1' }], p_hacienda_id: her.farm }],
    ],
    [
      'bulk_create_animals into her lot',
      () => [
        'bulk_create_animals',
        {
          p_rows: [{ code: 'Z-2', current_lote_id: her.lot }],
          p_hacienda_id: his.farm,
        },
      ],
    ],
    [
      'bulk_create_animals reusing her animal id',
      () => ['bulk_create_animals', { p_rows: [{ code: 'Z-3', id: her.cow }], p_hacienda_id: his.farm }],
    ],
    [
      'exit_animals of her animal from his farm',
      () => [
        'exit_animals',
        {
          p_animal_ids: [her.cow],
          p_hacienda_id: his.farm,
          p_exit_type: 'vendido',
          p_exit_date: '2026-03-15',
        },
      ],
    ],
    [
      'exit_animals in her farm',
      () => [
        'exit_animals',
        {
          p_animal_ids: [her.cow],
          p_hacienda_id: her.farm,
          p_exit_type: 'muerto',
          p_exit_date: '2026-03-15',
        },
      ],
    ],
    [
      'a transfer of her animal',
      () => [
        'transfer_animals_between_haciendas',
        {
          p_animal_ids: [her.cow],
          p_from_hacienda_id: his.farm,
          p_to_hacienda_id: his.farm2,
          p_transfer_date: '2026-03-15',
        },
      ],
    ],
    [
      'a transfer into her farm',
      () => [
        'transfer_animals_between_haciendas',
        {
          p_animal_ids: [his.cow],
          p_from_hacienda_id: his.farm,
          p_to_hacienda_id: her.farm,
          p_transfer_date: '2026-03-15',
        },
      ],
    ],
    [
      'a transfer into her lot',
      () => [
        'transfer_animals_between_haciendas',
        {
          p_animal_ids: [his.cow],
          p_from_hacienda_id: his.farm,
          p_to_hacienda_id: his.farm2,
          p_to_lote_id: her.lot2,
          p_transfer_date: '2026-03-15',
        },
      ],
    ],
    [
      'a transfer into a lot of the farm the animal leaves',
      () => [
        'transfer_animals_between_haciendas',
        {
          p_animal_ids: [his.cow],
          p_from_hacienda_id: his.farm,
          p_to_hacienda_id: his.farm2,
          p_to_lote_id: his.lot,
          p_transfer_date: '2026-03-15',
        },
      ],
    ],
  ] as [string, () => [string, Record<string, unknown>]][])(
    '%s is refused and nothing changes',
    async (name, call) => {
      const [fn, args] = call();
      let message = '';
      const attempt: Attempt = {
        name,
        refused: { code: '42501' },
        run: async (other) => {
          const reply = await other.rpc(fn, args);
          message = reply.error?.message ?? '';
          return reply;
        },
      };
      await expectRefusedAndUnchanged(ana.client, beto.client, TABLES, attempt);
      expect(message).not.toMatch(/does not exist/i);
      // His own animal stayed where it was too.
      const cow = await must(
        beto.client.from('animals').select('hacienda_id, status').eq('id', his.cow).single(),
      );
      expect(cow).toEqual({ hacienda_id: his.farm, status: 'activo' });
    },
  );

  it('her farm in the trash takes no entries, and she is refused like anyone else', async () => {
    const spare = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'Papelera' }));
    await must(ana.client.rpc('delete_hacienda_cascade', { p_hacienda_id: spare }));
    const { error } = await ana.client.rpc('bulk_create_animals', {
      p_rows: [{ code: 'TR-1' }],
      p_hacienda_id: spare,
    });
    expect(error).toMatchObject({
      code: '42501',
      message: 'No tienes acceso a esa hacienda.',
    });
  });

  it('the functions refuse a caller without a session', async () => {
    const { createClient } = await import('@supabase/supabase-js');
    const anon = createClient(cloud!.url, cloud!.key, {
      auth: { persistSession: false },
    });
    const { error } = await anon.rpc('exit_animals', {
      p_animal_ids: [her.cow],
      p_hacienda_id: her.farm,
      p_exit_type: 'vendido',
      p_exit_date: '2026-03-15',
    });
    expect(error).not.toBeNull();
    const cow = await must(ana.client.from('animals').select('status').eq('id', her.cow).single());
    expect(cow.status).toBe('activo');
  });
});
