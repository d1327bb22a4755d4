// Two accounts on one cloud: neither sees nor changes the other's farms, lots, animals or
// feed, by table or by function.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cloudBinary, must, startWithTwoFarmers, type FarmCloud, type FarmUser } from './farmCloud';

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
  await must(
    ana.client.rpc('save_report_preset', {
      p_module: 'animals',
      p_name: 'Vacas',
      p_config: { mode: 'all' },
      p_hacienda_id: her.farm,
      p_is_shared: true,
    }),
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

describe.skipIf(!cloudBinary())('one account against another', () => {
  it.each(['haciendas', 'lotes', 'animals', 'animal_events', 'animal_identifiers', 'report_presets'])(
    '%s: the other account reads none of her rows',
    async (table) => {
      const rows = await must(beto.client.from(table).select('*').eq('user_id', ana.userId));
      expect(rows).toEqual([]);
      const byId = await must(beto.client.from(table).select('*'));
      expect(JSON.stringify(byId)).not.toContain(ana.userId);
    },
  );

  it('her farm, lot and animal are not renamed or deleted by his plain writes', async () => {
    expect(
      await must(beto.client.from('haciendas').update({ nombre: 'Mía' }).eq('id', her.farm).select()),
    ).toEqual([]);
    expect(
      await must(beto.client.from('lotes').update({ nombre: 'Mío' }).eq('id', her.lot).select()),
    ).toEqual([]);
    expect(await must(beto.client.from('animals').update({ code: 'Z' }).eq('id', her.cow).select())).toEqual(
      [],
    );
    expect(await must(beto.client.from('animals').delete().eq('id', her.calf).select())).toEqual([]);
    const farm = await must(ana.client.from('haciendas').select('nombre').eq('id', her.farm).single());
    expect(farm.nombre).toBe('La Esperanza');
    const codes = await must(ana.client.from('animals').select('code').order('code'));
    expect(codes).toEqual([{ code: 'AR-1' }, { code: 'AR-2' }]);
  });

  it.each([
    ['merge_animals', () => ({ p_keep: her.cow, p_merge: her.calf })],
    ['merge_animals', () => ({ p_keep: hisCow, p_merge: her.calf })],
    [
      'move_animals_to_lote',
      () => ({
        p_animal_ids: [her.cow],
        p_lote_id: null,
        p_hacienda_id: her.farm,
      }),
    ],
    [
      'move_animals_to_lote',
      () => ({
        p_animal_ids: [hisCow],
        p_lote_id: her.lot,
        p_hacienda_id: hisFarm,
      }),
    ],
    [
      'move_animals_to_lote',
      () => ({
        p_animal_ids: [her.cow, hisCow],
        p_lote_id: hisLot,
        p_hacienda_id: hisFarm,
      }),
    ],
    ['delete_lote', () => ({ p_lote_id: her.lot })],
    ['delete_report_preset', () => ({ p_id: '00000000-0000-4000-8000-000000000000' })],
  ])('%s with her ids is refused', async (fn, args) => {
    const { error } = await beto.client.rpc(fn, args());
    expect(error).not.toBeNull();
  });

  it('his refusals left her rows as they were', async () => {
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
  });

  it('he cannot write into her farm, onto her animal, or point his rows at hers', async () => {
    const attempts = [
      beto.client.from('animals').insert({ user_id: beto.userId, hacienda_id: her.farm, code: 'B-2' }),
      beto.client.from('animals').insert({ user_id: ana.userId, code: 'B-3' }),
      beto.client.from('lotes').insert({
        user_id: beto.userId,
        hacienda_id: her.farm,
        nombre: 'Intruso',
      }),
      beto.client.from('animal_events').insert({
        user_id: beto.userId,
        animal_id: her.cow,
        event_type: 'note',
        source_module: 'ficha',
      }),
      beto.client
        .from('animal_identifiers')
        .insert({ user_id: beto.userId, animal_id: her.cow, identifier: 'Y' }),
      beto.client.from('animals').update({ mother_animal_id: her.cow }).eq('id', hisCow),
      beto.client.from('animals').update({ current_lote_id: her.lot }).eq('id', hisCow),
      beto.client.from('haciendas').update({ user_id: ana.userId }).eq('id', hisFarm),
      beto.client.rpc('save_report_preset', {
        p_module: 'animals',
        p_name: 'Intruso',
        p_config: {},
        p_hacienda_id: her.farm,
        p_is_shared: true,
      }),
    ];
    for (const attempt of attempts) {
      const { error } = await attempt;
      expect(error).not.toBeNull();
    }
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
