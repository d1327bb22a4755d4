// Genealogy through the gateway: the animal search, the family walk, the re-sync of births, the
// queue of parent references and deaths.
import { randomUUID } from 'node:crypto';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cloudBinary, must, newFarmUser, startFarmCloud, type FarmCloud, type FarmUser } from './farmCloud';

let cloud: FarmCloud | null = null;
let ana: FarmUser;

async function newFarm(name: string): Promise<string> {
  return must(ana.client.rpc('create_hacienda_with_check', { p_nombre: name }));
}

type Row = Record<string, unknown> & { code: string };

/** Creates the rows on the farm in one call and answers their ids by code. */
async function seed(farm: string, rows: Row[]): Promise<Record<string, string>> {
  const created = (await must(ana.client.rpc('bulk_create_animals', { p_rows: rows, p_hacienda_id: farm }))) as {
    created: { id: string; code: string }[];
  };
  return Object.fromEntries(created.created.map((a) => [a.code, a.id]));
}

const search = async (farm: string, term: string, limit?: number) =>
  (
    (await must(
      ana.client.rpc('genealogy_search_animals', { p_term: term, p_limit: limit ?? 20, p_hacienda_id: farm }),
    )) as { code: string }[]
  ).map((hit) => hit.code);

type Node = { id: string; code: string; depth?: number; relation?: string };
type Family = { root: Node; ancestors: Node[]; descendants: (Node & Record<string, unknown>)[] } | null;

const family = async (farm: string, code: string, up = 3, down = 3) =>
  (await must(
    ana.client.rpc('genealogy_get_family', {
      p_code: code,
      p_ancestor_depth: up,
      p_descendant_depth: down,
      p_hacienda_id: farm,
    }),
  )) as Family;

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud();
  if (!cloud) return;
  ana = await newFarmUser(cloud, 'ana');
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())('searching the herd', () => {
  let farm = '';
  let ids: Record<string, string> = {};
  beforeAll(async () => {
    farm = await newFarm('Busqueda');
    ids = await seed(farm, [
      { code: 'B10X' },
      { code: 'A-10' },
      { code: '100' },
      { code: '10' },
      { code: 'Z%9' },
      { code: 'Z_9' },
      { code: 'Lola', display_name: 'La Pinta' },
      { code: 'C-1', chip_code: '985000123' },
      { code: 'C-2', practical_code: 'P-77' },
      { code: 'C-3' },
      { code: 'Ida', status: 'muerto' },
    ]);
    await must(ana.client.from('animal_identifiers').insert({ animal_id: ids['C-3'], identifier: 'RFID-555' }));
    const other = await newFarm('Otra');
    await seed(other, [{ code: '1000' }]);
  });

  it('puts the exact code first, then codes that start with the term, then the rest', async () => {
    expect(await search(farm, '10')).toEqual(['10', '100', 'A-10', 'B10X']);
  });

  it.each([
    ['%', ['Z%9']],
    ['_', ['Z_9']],
    ['\\', []],
    ['  pinta ', ['Lola']],
    ['985000', ['C-1']],
    ['p-77', ['C-2']],
    ['rfid-5', ['C-3']],
    ['ida', ['Ida']],
    [',()', []],
    ["'\"", []],
    ['x'.repeat(10_000), []],
  ])('the term %j finds %j', async (term, codes) => {
    expect(await search(farm, term)).toEqual(codes);
  });

  it.each(['', '   '])('lists the farm\'s animals up to the limit for the empty term %j', async (term) => {
    const all = ['10', '100', 'A-10', 'B10X', 'C-1', 'C-2', 'C-3', 'Ida', 'Lola', 'Z%9', 'Z_9'];
    const listed = await search(farm, term);
    expect([...listed].sort()).toEqual(all);
    expect(await search(farm, term, 3)).toEqual(listed.slice(0, 3));
  });

  it('holds the limit to 1…50', async () => {
    expect(await search(farm, '1', 2)).toEqual(['10', '100']);
    expect(await search(farm, '1', 0)).toEqual(['10']);
    expect((await search(farm, 'c', 500)).length).toBe(3);
  });

  it('leaves out deleted and merged animals', async () => {
    const gone = await seed(farm, [{ code: 'Q-1' }, { code: 'Q-2' }]);
    await must(ana.client.from('animals').update({ deleted_at: new Date().toISOString() }).eq('id', gone['Q-1']));
    await must(ana.client.rpc('merge_animals', { p_keep: ids['C-1'], p_merge: gone['Q-2'] }));
    expect(await search(farm, 'q-')).toEqual([]);
  });
});

describe.skipIf(!cloudBinary())('the family of an animal', () => {
  let farm = '';
  let ids: Record<string, string> = {};
  beforeAll(async () => {
    farm = await newFarm('Familias');
    const id = (code: string) => (ids[code] ??= randomUUID());
    const animal = (code: string, sex: string, mother?: string, father?: string, birth_date?: string): Row => ({
      id: id(code),
      code,
      sex,
      mother_animal_id: mother ? id(mother) : null,
      father_animal_id: father ? id(father) : null,
      birth_date: birth_date ?? null,
    });
    // Grandparents on both lines, the parents, the root and two calves of hers.
    await seed(farm, [
      animal('PGF', 'macho'),
      animal('PGM', 'hembra'),
      animal('MGF', 'macho'),
      animal('MGM', 'hembra'),
      animal('Toro', 'macho', 'PGM', 'PGF'),
      animal('Vaca', 'hembra', 'MGM', 'MGF'),
      animal('X', 'hembra', 'Vaca', 'Toro', '2020-01-01'),
      animal('Hija', 'hembra', 'X', undefined, '2024-05-01'),
      animal('Hijo', 'macho', 'X', undefined, '2023-05-01'),
      animal('Nieta', 'hembra', 'Hija', undefined, '2025-05-01'),
    ]);
  });

  it('names each ancestor by its line and gives the descendants their depth and parents', async () => {
    const answer = await family(farm, 'x');
    expect(answer?.root.code).toBe('X');
    expect(answer?.ancestors.map((a) => [a.code, a.depth, a.relation])).toEqual([
      ['Toro', 1, 'father'],
      ['Vaca', 1, 'mother'],
      ['PGM', 2, 'father.dam'],
      ['PGF', 2, 'father.sire'],
      ['MGM', 2, 'mother.dam'],
      ['MGF', 2, 'mother.sire'],
    ]);
    expect(answer?.descendants.map((d) => [d.code, d.depth, d.relation, d.mother_animal_id, d.father_animal_id])).toEqual([
      ['Hijo', 1, 'child_via_mother', ids.X, null],
      ['Hija', 1, 'child_via_mother', ids.X, null],
      ['Nieta', 2, 'child_via_mother', ids.Hija, null],
    ]);
  });

  it('takes an id as well as a code, and answers null for a code of nobody', async () => {
    expect((await family(farm, ids.Toro))?.root.code).toBe('Toro');
    expect((await family(farm, ids.Toro, 1, 1))?.descendants.map((d) => [d.code, d.relation])).toEqual([
      ['X', 'child_via_father'],
    ]);
    expect(await family(farm, 'X123')).toBeNull();
    expect(await family(farm, '   ')).toBeNull();
  });

  it('takes the exact spelling of a live animal first, then any case', async () => {
    const spelt = await seed(farm, [{ code: 'Mia' }, { code: 'MIA' }, { code: 'Rex' }, { code: 'REX' }]);
    await must(ana.client.from('animals').update({ deleted_at: new Date().toISOString() }).eq('id', spelt.Rex));
    const rootOf = async (code: string) => (await family(farm, code, 0, 0))?.root.id;
    expect(await rootOf('Mia')).toBe(spelt.Mia);
    expect(await rootOf('MIA')).toBe(spelt.MIA);
    expect(await rootOf('Rex')).toBe(spelt.REX);
  });

  it('holds the depths to 0…10', async () => {
    const none = await family(farm, 'X', -5, 0);
    expect([none?.ancestors, none?.descendants]).toEqual([[], []]);
    // A line of 14 generations: depth 50 walks 10 of them.
    const chain = Array.from({ length: 15 }, (_, i) => ({
      id: randomUUID(),
      code: `G${i}`,
      sex: 'hembra',
    }));
    await seed(
      farm,
      chain.map((row, i) => ({ ...row, mother_animal_id: i > 0 ? chain[i - 1].id : null })),
    );
    const deep = await family(farm, 'G14', 50, 50);
    expect(Math.max(...(deep?.ancestors ?? []).map((a) => a.depth ?? 0))).toBe(10);
    expect(deep?.ancestors).toHaveLength(10);
    expect((await family(farm, 'G0', 50, 50))?.descendants).toHaveLength(10);
  });

  it('ends on a loop in the links', async () => {
    const loop = await seed(farm, [
      { code: 'L1', sex: 'hembra' },
      { code: 'L2', sex: 'hembra' },
    ]);
    await must(ana.client.from('animals').update({ mother_animal_id: loop.L2 }).eq('id', loop.L1));
    await must(ana.client.from('animals').update({ mother_animal_id: loop.L1 }).eq('id', loop.L2));
    const answer = await family(farm, 'L1', 10, 10);
    expect(answer?.ancestors.map((a) => a.code)).toEqual(['L2']);
    expect(answer?.descendants.map((d) => d.code)).toEqual(['L2']);
  });
});

const birthOn = (farm: string, fields: Record<string, unknown>) =>
  must(
    ana.client.rpc('managed_save_birth', {
      p_date: '2024-01-10',
      p_sex: 'hembra',
      p_animal_type: 'vacuno',
      p_hacienda_id: farm,
      ...fields,
    }),
  ) as Promise<{ birth_id: string; child_animal_id: string }>;

const queueOf = (farm: string) =>
  must(
    ana.client
      .from('genealogy_resolution_queue')
      .select('id, relation_type, raw_reference, status, resolved_animal_id')
      .eq('hacienda_id', farm)
      .order('created_at'),
  ) as Promise<{ id: string; relation_type: string; raw_reference: string; status: string }[]>;

describe.skipIf(!cloudBinary())('re-syncing the genealogy', () => {
  it('links references that now name one animal, and a second run changes nothing', async () => {
    const farm = await newFarm('Resync');
    const calf = await birthOn(farm, { p_father_reference: 'Toro 7' });
    const { 'Toro 7': bull } = await seed(farm, [{ code: 'Toro 7', sex: 'macho' }]);
    // A calf whose parent was changed by hand falls out of step with its birth.
    const { Otra: other } = await seed(farm, [{ code: 'Otra', sex: 'hembra' }]);
    const withMother = await birthOn(farm, { p_mother_reference: 'Madre 1' });
    await must(ana.client.from('animals').update({ mother_animal_id: other }).eq('id', withMother.child_animal_id));

    expect(await must(ana.client.rpc('genealogy_backfill_all'))).toEqual({
      linked_references: 1,
      weaning_events_created: 0,
      calves_updated: 1,
    });
    expect(await must(ana.client.from('births').select('father_animal_id').eq('id', calf.birth_id).single())).toEqual({
      father_animal_id: bull,
    });
    const calves = await must(
      ana.client
        .from('animals')
        .select('id, father_animal_id, mother_animal_id')
        .in('id', [calf.child_animal_id, withMother.child_animal_id])
        .order('code'),
    );
    expect(calves.map((c) => c.father_animal_id ?? c.mother_animal_id)).toContain(bull);
    expect(calves.map((c) => c.mother_animal_id)).not.toContain(other);
    expect((await queueOf(farm)).map((q) => q.status)).toEqual(['resolved']);

    const before = await must(ana.client.from('animals').select('*').eq('hacienda_id', farm).order('id'));
    expect(await must(ana.client.rpc('genealogy_backfill_all'))).toEqual({
      linked_references: 0,
      weaning_events_created: 0,
      calves_updated: 0,
    });
    expect(await must(ana.client.from('animals').select('*').eq('hacienda_id', farm).order('id'))).toEqual(before);
  });
});

describe.skipIf(!cloudBinary())('resolving a queued reference', () => {
  it('links a mother to the birth and its calf, opens her cycle and refuses a second resolve', async () => {
    const farm = await newFarm('Cola');
    // Two cows answer to the same reference, so it waits in the queue.
    const cows = await seed(farm, [
      { code: 'Vaca A', chip_code: 'M-9', sex: 'hembra' },
      { code: 'Vaca B', practical_code: 'm-9', sex: 'hembra' },
    ]);
    const calf = await birthOn(farm, { p_mother_reference: 'M-9' });
    const [item] = await queueOf(farm);
    expect(item).toMatchObject({ relation_type: 'mother', status: 'pending' });
    // The page's read of the queue, with the birth embedded under its own name.
    const page = await must(
      ana.client
        .from('genealogy_resolution_queue')
        .select('id, raw_reference, candidate_animal_ids, birth:births(child_code, date)')
        .eq('status', 'pending')
        .is('deleted_at', null)
        .eq('hacienda_id', farm)
        .order('created_at', { ascending: true })
        .range(0, 19999),
    );
    expect(page).toEqual([
      {
        id: item.id,
        raw_reference: 'M-9',
        candidate_animal_ids: [cows['Vaca A'], cows['Vaca B']],
        birth: { child_code: expect.stringMatching(/^Nacimiento_20240110/), date: '2024-01-10' },
      },
    ]);

    const answer = await must(
      ana.client.rpc('genealogy_resolve_reference', { p_queue_id: item.id, p_animal_id: cows['Vaca B'] }),
    );
    expect(answer).toEqual({ status: 'resolved', animal_id: cows['Vaca B'] });
    expect(
      await must(ana.client.from('animals').select('mother_animal_id').eq('id', calf.child_animal_id).single()),
    ).toEqual({ mother_animal_id: cows['Vaca B'] });
    expect(
      await must(ana.client.from('reproduction_cycles').select('mother_animal_id').eq('birth_id', calf.birth_id)),
    ).toEqual([{ mother_animal_id: cows['Vaca B'] }]);

    const again = await ana.client.rpc('genealogy_resolve_reference', { p_queue_id: item.id, p_animal_id: null });
    expect(again.error?.message).toBe('Esta referencia ya no está pendiente.');
    expect(again.status).toBe(400);
    expect((await queueOf(farm)).map((q) => q.status)).toEqual(['resolved']);
  });

  it('discards with null, and refuses a bull as a mother', async () => {
    const farm = await newFarm('Descartes');
    const { 'Toro D': bull } = await seed(farm, [{ code: 'Toro D', sex: 'macho' }]);
    await birthOn(farm, { p_father_reference: 'Pajuela 3' });
    await must(ana.client.rpc('bulk_create_animals', { p_rows: [{ code: 'Dup', sex: 'hembra' }, { code: 'dup', sex: 'hembra' }], p_hacienda_id: farm }));
    await birthOn(farm, { p_mother_reference: 'DUP' });
    const [father, mother] = await queueOf(farm);
    const wrong = await ana.client.rpc('genealogy_resolve_reference', { p_queue_id: mother.id, p_animal_id: bull });
    expect(wrong.error?.message).toBe('La madre debe ser una hembra.');
    expect(await must(ana.client.rpc('genealogy_resolve_reference', { p_queue_id: father.id, p_animal_id: null }))).toEqual({
      status: 'discarded',
    });
    expect((await queueOf(farm)).map((q) => q.status)).toEqual(['discarded', 'pending']);
  });
});

describe.skipIf(!cloudBinary())('recording a death', () => {
  it('marks the animal dead with its record, event and movement, and cancels its open weaning', async () => {
    const farm = await newFarm('Bajas');
    const calf = await birthOn(farm, {});
    expect(
      await must(ana.client.rpc('register_animal_death', { p_animal_id: calf.child_animal_id, p_date: '2024-02-01', p_cause: 'Enfermedad', p_notes: null })),
    ).toEqual({ animal_id: calf.child_animal_id, status: 'muerto' });

    expect(await must(ana.client.from('animals').select('status').eq('id', calf.child_animal_id).single())).toEqual({
      status: 'muerto',
    });
    expect(await must(ana.client.from('animal_deaths').select('date, cause, notes').eq('animal_id', calf.child_animal_id))).toEqual([
      { date: '2024-02-01', cause: 'Enfermedad', notes: null },
    ]);
    expect(
      await must(ana.client.from('animal_events').select('payload').eq('animal_id', calf.child_animal_id).eq('event_type', 'death')),
    ).toEqual([{ payload: expect.objectContaining({ cause: 'Enfermedad' }) }]);
    expect(
      await must(
        ana.client.from('inventory_movements').select('action, quantity, lote, owner').eq('hacienda_id', farm).eq('action', 'Muerte'),
      ),
    ).toEqual([{ action: 'Muerte', quantity: 1, lote: 'General', owner: 'Propias' }]);
    expect(await must(ana.client.from('weaning_events').select('status').eq('birth_id', calf.birth_id).single())).toEqual({
      status: 'cancelled',
    });
  });

  it.each([
    ['a sold animal', 'vendido', '2024-02-01'],
    ['a dead animal', 'muerto', '2024-02-01'],
    ['an empty date', 'activo', ''],
  ])('refuses %s and writes nothing', async (_name, status, date) => {
    const farm = await newFarm('Rechazo');
    const code = `Baja ${status} ${date}`;
    const { [code]: id } = await seed(farm, [{ code, status }]);
    const { error, status: answered } = await ana.client.rpc('register_animal_death', { p_animal_id: id, p_date: date, p_cause: 'Otra' });
    expect(error).not.toBeNull();
    // A refusal of the farmer's request, never a server failure.
    expect(answered).toBe(400);
    expect(await must(ana.client.from('animal_deaths').select('id').eq('animal_id', id))).toEqual([]);
    expect(await must(ana.client.from('animals').select('status').eq('id', id).single())).toEqual({ status });
  });
});
