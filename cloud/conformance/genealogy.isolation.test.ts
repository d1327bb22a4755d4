// Genealogy, one account against another: every genealogy function refuses the other's farm,
// queue rows and animals, leaks none of them, and the re-sync touches the caller's rows only.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cloudBinary, must, startWithTwoFarmers, type FarmCloud, type FarmUser } from './farmCloud';
import { refusalCases, ownerView, type Attempt } from './isolationCases';

const TABLES = [
  'animals',
  'births',
  'genealogy_resolution_queue',
  'animal_deaths',
  'animal_events',
  'inventory_movements',
  'weaning_events',
] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = { farm: '', cow: '', queue: '' };
const his = { farm: '', queue: '', cow: '' };

async function cowAndQueuedFather(user: FarmUser, farm: string, code: string) {
  const cow = (
    (await must(
      user.client.rpc('bulk_create_animals', { p_rows: [{ code, sex: 'hembra' }], p_hacienda_id: farm }),
    )) as { created: { id: string }[] }
  ).created[0].id;
  await must(
    user.client.rpc('managed_save_birth', {
      p_date: '2024-01-10',
      p_sex: 'hembra',
      p_animal_type: 'vacuno',
      p_mother_animal_id: cow,
      p_father_reference: 'Toro Z',
      p_hacienda_id: farm,
    }),
  );
  const queue = (await must(user.client.from('genealogy_resolution_queue').select('id').single())).id as string;
  return { cow, queue };
}

beforeAll(async () => {
  const started = await startWithTwoFarmers();
  if (!started) return;
  ({ cloud, ana, beto } = started);
  her.farm = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
  Object.assign(her, await cowAndQueuedFather(ana, her.farm, 'V-1'));
  // A bull of hers that her own re-sync would link; his re-sync must not.
  await must(ana.client.rpc('bulk_create_animals', { p_rows: [{ code: 'Toro Z', sex: 'macho' }], p_hacienda_id: her.farm }));
  his.farm = await must(beto.client.rpc('create_hacienda_with_check', { p_nombre: 'Suya' }));
  Object.assign(his, await cowAndQueuedFather(beto, his.farm, 'B-1'));
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())('genealogy of one account against another', () => {
  const attempts: Attempt[] = [
    {
      name: 'a search of her farm',
      run: (c) => c.rpc('genealogy_search_animals', { p_term: 'V', p_limit: 10, p_hacienda_id: her.farm }),
      refused: { code: '42501' },
    },
    {
      name: 'the family of her cow on her farm',
      run: (c) =>
        c.rpc('genealogy_get_family', { p_code: 'V-1', p_ancestor_depth: 3, p_descendant_depth: 3, p_hacienda_id: her.farm }),
      refused: { code: '42501' },
    },
    {
      name: 'linking her queue row',
      run: (c) => c.rpc('genealogy_resolve_reference', { p_queue_id: her.queue, p_animal_id: his.cow }),
      refused: { code: '42501' },
    },
    {
      name: 'discarding her queue row',
      run: (c) => c.rpc('genealogy_resolve_reference', { p_queue_id: her.queue, p_animal_id: null }),
      refused: { code: '42501' },
    },
    {
      name: 'linking her cow to his queue row',
      run: (c) => c.rpc('genealogy_resolve_reference', { p_queue_id: his.queue, p_animal_id: her.cow }),
      refused: { code: '42501' },
    },
    {
      name: 'the death of her cow',
      run: (c) => c.rpc('register_animal_death', { p_animal_id: her.cow, p_date: '2024-05-01', p_cause: 'Otra' }),
      refused: { code: '42501' },
    },
  ];

  refusalCases(() => ({ owner: ana, other: beto }), {
    watched: TABLES,
    attempts,
  });

  it('finds nothing of hers by id or code from his own farm', async () => {
    const family = await must(
      beto.client.rpc('genealogy_get_family', { p_code: her.cow, p_ancestor_depth: 3, p_descendant_depth: 3, p_hacienda_id: his.farm }),
    );
    expect(family).toBeNull();
    expect(await must(beto.client.rpc('genealogy_search_animals', { p_term: 'V-1', p_limit: 10, p_hacienda_id: his.farm }))).toEqual(
      [],
    );
  });

  it('his re-sync touches none of her rows, and his queue row stays his', async () => {
    const before = await ownerView(ana.client, TABLES);
    expect(await must(beto.client.rpc('genealogy_backfill_all'))).toMatchObject({ linked_references: 0 });
    expect(await ownerView(ana.client, TABLES)).toEqual(before);
    // Her own re-sync links her bull.
    expect(await must(ana.client.rpc('genealogy_backfill_all'))).toMatchObject({ linked_references: 1 });
  });
});
