// Report presets, one account against another: he neither sees her presets (shared with her
// farm or private) nor saves into her farm, changes or deletes them.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cloudBinary, must, startWithTwoFarmers, type FarmCloud, type FarmUser } from './farmCloud';
import { refusalCases, expectNoRowsOf, type Attempt } from './isolationCases';

const TABLES = ['report_presets'] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
let herFarm = '';
let herShared = '';

beforeAll(async () => {
  const started = await startWithTwoFarmers();
  if (!started) return;
  ({ cloud, ana, beto } = started);
  herFarm = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
  const save = (name: string, shared: boolean) =>
    must(
      ana.client.rpc('save_report_preset', {
        p_module: 'animals',
        p_name: name,
        p_config: { mode: 'all' },
        p_hacienda_id: herFarm,
        p_is_shared: shared,
      }),
    );
  [{ id: herShared }] = (await save('Vacas', true)) as { id: string }[];
  await save('Privado', false);
  await must(beto.client.rpc('create_hacienda_with_check', { p_nombre: 'Suya' }));
}, 120_000);
afterAll(async () => cloud?.stop());

const attempts: Attempt[] = [
  {
    name: 'save_report_preset shared into her farm',
    run: (db) =>
      db.rpc('save_report_preset', {
        p_module: 'animals',
        p_name: 'Intruso',
        p_config: {},
        p_hacienda_id: herFarm,
        p_is_shared: true,
      }),
  },
  {
    name: 'save_report_preset private under her farm',
    run: (db) =>
      db.rpc('save_report_preset', {
        p_module: 'animals',
        p_name: 'Mío',
        p_config: {},
        p_hacienda_id: herFarm,
      }),
    refused: { code: '42501' },
  },
  {
    name: 'delete_report_preset of an unknown id',
    run: (db) =>
      db.rpc('delete_report_preset', {
        p_id: '00000000-0000-4000-8000-000000000000',
      }),
  },
  {
    name: 'delete_report_preset of her shared preset',
    run: (db) => db.rpc('delete_report_preset', { p_id: herShared }),
    refused: { code: 'P0002' },
  },
  {
    name: 'a preset row under her id',
    run: (db) =>
      db.from('report_presets').insert({
        user_id: ana.userId,
        module_id: 'animals',
        name: 'Suyo',
        config: {},
      }),
  },
  {
    name: 'renaming her preset',
    run: (db) => db.from('report_presets').update({ name: 'Mío' }).eq('id', herShared).select(),
    refused: 'no rows',
  },
  {
    name: 'deleting her preset by table',
    run: (db) => db.from('report_presets').delete().eq('id', herShared).select(),
    refused: 'no rows',
  },
];

describe.skipIf(!cloudBinary())('report presets: one account against another', () => {
  it('the other account reads none of her presets, by table or by function', async () => {
    await expectNoRowsOf(beto.client, 'report_presets', ana.userId);
    expect(
      await must(
        beto.client.rpc('list_report_presets', {
          p_module: 'animals',
          p_hacienda_id: herFarm,
        }),
      ),
    ).toEqual([]);
  });

  refusalCases(() => ({ owner: ana, other: beto }), {
    watched: TABLES,
    attempts,
  });
});
