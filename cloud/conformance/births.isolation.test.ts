// Births and weaning, one account against another: neither reads the other's births, expected
// weanings or queued references, every birth and weaning function refuses the other's ids, and
// the page writes none of those tables itself.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cloudBinary, must, startWithTwoFarmers, type FarmCloud, type FarmUser } from './farmCloud';
import { refusalCases, type Attempt } from './isolationCases';

const TABLES = [
  'births',
  'weaning_events',
  'genealogy_resolution_queue',
  'animals',
  'inventory_movements',
  'animal_events',
] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = { farm: '', birth: '', calf: '', cow: '', event: '', queue: '' };
const his = { farm: '', cow: '' };

const birthOf = (farm: string, fields: Record<string, unknown> = {}) => ({
  p_date: '2024-01-10',
  p_sex: 'hembra',
  p_animal_type: 'vacuno',
  p_hacienda_id: farm,
  ...fields,
});

beforeAll(async () => {
  const started = await startWithTwoFarmers();
  if (!started) return;
  ({ cloud, ana, beto } = started);
  her.farm = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
  her.cow = (
    (await must(
      ana.client.rpc('bulk_create_animals', { p_rows: [{ code: 'V-1', sex: 'hembra' }], p_hacienda_id: her.farm }),
    )) as { created: { id: string }[] }
  ).created[0].id;
  const saved = (await must(
    ana.client.rpc('managed_save_birth', birthOf(her.farm, { p_mother_animal_id: her.cow, p_father_reference: 'Toro X' })),
  )) as { birth_id: string; child_animal_id: string };
  her.birth = saved.birth_id;
  her.calf = saved.child_animal_id;
  her.event = (await must(ana.client.from('weaning_events').select('id').single())).id;
  her.queue = (await must(ana.client.from('genealogy_resolution_queue').select('id').single())).id;

  his.farm = await must(beto.client.rpc('create_hacienda_with_check', { p_nombre: 'Suya' }));
  his.cow = (
    (await must(
      beto.client.rpc('bulk_create_animals', { p_rows: [{ code: 'B-1', sex: 'hembra' }], p_hacienda_id: his.farm }),
    )) as { created: { id: string }[] }
  ).created[0].id;
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())('births and weaning of one account against another', () => {

  const attempts: Attempt[] = [
    {
      name: 'a birth on her farm',
      run: (c) => c.rpc('managed_save_birth', birthOf(her.farm)),
      refused: { code: '42501' },
    },
    {
      name: 'an edit of her birth',
      run: (c) => c.rpc('managed_save_birth', birthOf(his.farm, { p_birth_id: her.birth, p_weight: 99 })),
      refused: { code: '42501' },
    },
    {
      name: 'an edit of her birth without a farm',
      run: (c) => c.rpc('managed_save_birth', birthOf('', { p_birth_id: her.birth, p_weight: 99 })),
      refused: { code: '42501' },
    },
    {
      name: 'her cow as the mother on his farm',
      run: (c) => c.rpc('managed_save_birth', birthOf(his.farm, { p_mother_animal_id: her.cow })),
      refused: { code: '42501' },
    },
    {
      name: 'her calf as the father on his farm',
      run: (c) => c.rpc('managed_save_birth', birthOf(his.farm, { p_father_animal_id: her.calf })),
      refused: { code: '42501' },
    },
    {
      name: 'the older registration on her farm',
      run: (c) => c.rpc('genealogy_register_birth', { p_date: '2024-01-10', p_sex: 'macho', p_hacienda_id: her.farm }),
      refused: { code: '42501' },
    },
    {
      name: 'deleting her birth',
      run: (c) => c.rpc('delete_animal_cascade', { p_birth_id: her.birth }),
      refused: { code: '42501' },
    },
    {
      name: 'completing her weaning',
      run: (c) => c.rpc('weaning_complete', { p_weaning_event_id: her.event, p_actual_date: '2024-08-07', p_notes: null }),
      refused: { code: '42501' },
    },
    {
      name: 'writing a weaning event of his own into her farm',
      run: (c) =>
        c.from('weaning_events').insert({
          hacienda_id: her.farm,
          birth_id: her.birth,
          child_code: 'x',
          birth_date: '2024-01-10',
          expected_weaning_date: '2024-08-07',
        }),
    },
  ];

  refusalCases(() => ({ owner: ana, other: beto }), {
    readable: ['births', 'weaning_events', 'genealogy_resolution_queue'],
    watched: TABLES,
    attempts,
  });

  it('his activity sync touches none of her events', async () => {
    const before = await must(ana.client.from('weaning_events').select('*'));
    // Without the work-day table the sync may fail; either way her rows stay as they were.
    await beto.client.rpc('weaning_sync_all_activities');
    expect(await must(ana.client.from('weaning_events').select('*'))).toEqual(before);
  });
});

describe.skipIf(!cloudBinary())('the page reads births, expected weanings and the queue only', () => {
  const writes: [string, (c: FarmUser['client']) => PromiseLike<{ error: unknown; data: unknown }>][] = [
    ['insert a birth', (c) => c.from('births').insert({ hacienda_id: her.farm, date: '2024-01-01' })],
    ['update her birth', (c) => c.from('births').update({ weight: 1 }).eq('id', her.birth).select()],
    ['delete her birth', (c) => c.from('births').delete().eq('id', her.birth).select()],
    ['update her weaning', (c) => c.from('weaning_events').update({ status: 'completed' }).eq('id', her.event).select()],
    ['delete her weaning', (c) => c.from('weaning_events').delete().eq('id', her.event).select()],
    [
      'queue a reference',
      (c) =>
        c.from('genealogy_resolution_queue').insert({ hacienda_id: her.farm, relation_type: 'father', raw_reference: 'x' }),
    ],
    ['update her queue row', (c) => c.from('genealogy_resolution_queue').update({ status: 'discarded' }).eq('id', her.queue).select()],
    ['delete her queue row', (c) => c.from('genealogy_resolution_queue').delete().eq('id', her.queue).select()],
  ];

  it.each(writes)('she cannot %s herself', async (_name, write) => {
    const before = await must(ana.client.from('weaning_events').select('*'));
    const { error } = await write(ana.client);
    expect((error as { code?: string } | null)?.code).toBe('42501');
    expect(await must(ana.client.from('weaning_events').select('*'))).toEqual(before);
    expect(await must(ana.client.from('births').select('id, weight, deleted_at'))).toEqual([
      { id: her.birth, weight: null, deleted_at: null },
    ]);
  });
});
