// Births through the gateway: one call saves the birth, its calf, its parents or queued
// references, the calf's movement and its one "birth" event; one call deletes all of it.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cloudBinary, must, newFarmUser, startFarmCloud, type FarmCloud, type FarmUser } from './farmCloud';

let cloud: FarmCloud | null = null;
let ana: FarmUser;

type Answer = Record<string, unknown> & { birth_id: string; child_animal_id: string; child_code: string };

async function newFarm(name: string): Promise<string> {
  return must(ana.client.rpc('create_hacienda_with_check', { p_nombre: name }));
}

const birth = (farm: string, fields: Record<string, unknown> = {}) => ({
  p_birth_id: null,
  p_child_code: null,
  p_date: '2024-01-10',
  p_sex: 'hembra',
  p_animal_type: 'vacuno',
  p_condition: 'Sano',
  p_hacienda_id: farm,
  ...fields,
});

async function save(farm: string, fields: Record<string, unknown> = {}): Promise<Answer> {
  return (await must(ana.client.rpc('managed_save_birth', birth(farm, fields)))) as Answer;
}

async function animals(farm: string, codes: string[]) {
  const created = await must(
    ana.client.rpc('bulk_create_animals', {
      p_rows: codes.map((code) => {
        const [c, sex, chip] = code.split(':');
        return { code: c, sex: sex ?? 'hembra', chip_code: chip ?? null };
      }),
      p_hacienda_id: farm,
    }),
  );
  return (created as { created: { id: string; code: string }[] }).created.map((a) => a.id);
}

/** Every row of the farm's birth-related tables, for "nothing changed" checks. */
async function snapshot(farm: string) {
  const tables = ['births', 'animals', 'inventory_movements', 'animal_events', 'genealogy_resolution_queue'];
  const view: Record<string, unknown[]> = {};
  for (const table of tables) view[table] = await must(ana.client.from(table).select('*').eq('hacienda_id', farm).order('id'));
  return view;
}

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud();
  if (!cloud) return;
  ana = await newFarmUser(cloud, 'ana');
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())('saving a birth', () => {
  it('makes the calf, a placeholder mother, a queued father, one movement and one event', async () => {
    const farm = await newFarm('Partos');
    const answer = await save(farm, { p_mother_reference: 'Vaca 12', p_father_reference: 'Pajuela X' });
    expect(answer.child_code).toBe('Nacimiento_20240110');
    expect(answer.father_animal_id).toBeNull();
    // The mother's postpartum cycle opened in the same call.
    expect(answer.reproduction_cycle_synced_atomically).toBe(true);
    expect(
      await must(ana.client.from('reproduction_cycles').select('mother_animal_id').eq('birth_id', answer.birth_id)),
    ).toEqual([{ mother_animal_id: answer.mother_animal_id }]);

    const mother = await must(
      ana.client.from('animals').select('code, sex, origin').eq('id', answer.mother_animal_id as string).single(),
    );
    expect(mother).toEqual({ code: 'Vaca 12', sex: 'hembra', origin: 'placeholder' });
    const calf = await must(
      ana.client
        .from('animals')
        .select('code, origin, status, mother_animal_id, birth_date')
        .eq('id', answer.child_animal_id)
        .single(),
    );
    expect(calf).toEqual({
      code: 'Nacimiento_20240110',
      origin: 'nacimiento',
      status: 'activo',
      mother_animal_id: answer.mother_animal_id,
      birth_date: '2024-01-10',
    });
    const queue = await must(
      ana.client.from('genealogy_resolution_queue').select('relation_type, raw_reference, candidate_animal_ids, status'),
    );
    expect(queue).toEqual([
      { relation_type: 'father', raw_reference: 'Pajuela X', candidate_animal_ids: [], status: 'pending' },
    ]);
    const ledger = await must(
      ana.client.from('inventory_movements').select('action, quantity, lote, owner, animal_type, sex').eq('hacienda_id', farm),
    );
    expect(ledger).toEqual([
      { action: 'Nacimiento', quantity: 1, lote: 'General', owner: 'Propias', animal_type: 'Vaca', sex: 'Hembra' },
    ]);

    const second = await save(farm);
    expect(second.child_code).toBe('Nacimiento_20240110_2');
    const third = await save(farm);
    expect(third.child_code).toBe('Nacimiento_20240110_3');
  });

  it('keeps one "birth" event and one movement through edits and a repeated page write', async () => {
    const farm = await newFarm('Ediciones');
    const first = await save(farm, { p_weight: 30 });
    await save(farm, { p_birth_id: first.birth_id, p_weight: 32, p_sex: 'MACHO' });
    await save(farm, { p_birth_id: first.birth_id, p_weight: 35, p_sex: 'macho' });
    // An older page writes the event again after the save.
    await must(
      ana.client.from('animal_events').insert({
        hacienda_id: farm,
        animal_id: first.child_animal_id,
        event_type: 'birth',
        occurred_at: '2024-01-10',
        source_module: 'inventory',
        source_id: first.birth_id,
        payload: { weight: 1 },
      }),
    );
    const events = await must(
      ana.client.from('animal_events').select('payload').eq('event_type', 'birth').eq('source_id', first.birth_id),
    );
    expect(events).toEqual([
      { payload: { sex: 'macho', weight: 35, condition: 'Sano', mother_id: null, father_id: null } },
    ]);
    const ledger = await must(ana.client.from('inventory_movements').select('sex, animal_type, weight').eq('hacienda_id', farm));
    expect(ledger).toEqual([{ sex: 'Macho', animal_type: 'Toro', weight: 35 }]);
    const calf = await must(ana.client.from('animals').select('code, sex').eq('id', first.child_animal_id).single());
    expect(calf).toEqual({ code: first.child_code, sex: 'macho' });
  });

  it('deletes a birth with its movement, expected weaning, queue rows and the calf', async () => {
    const farm = await newFarm('Borrar');
    const answer = await save(farm, { p_mother_reference: 'Madre nueva', p_father_reference: 'Toro ajeno' });
    expect(await must(ana.client.from('weaning_events').select('id').eq('birth_id', answer.birth_id))).toHaveLength(1);
    await must(ana.client.rpc('delete_animal_cascade', { p_birth_id: answer.birth_id }));

    const left = await snapshot(farm);
    expect(left.inventory_movements).toEqual([]);
    expect(left.genealogy_resolution_queue).toEqual([]);
    expect(left.animal_events).toEqual([]);
    expect(
      await must(ana.client.from('reproduction_cycles').select('id').eq('birth_id', answer.birth_id).is('deleted_at', null)),
    ).toEqual([]);
    expect(await must(ana.client.from('weaning_events').select('id').eq('hacienda_id', farm))).toEqual([]);
    expect((left.births as { deleted_at: string | null }[]).every((b) => b.deleted_at)).toBe(true);
    const calf = (left.animals as { id: string; deleted_at: string | null }[]).find((a) => a.id === answer.child_animal_id);
    expect(calf?.deleted_at).toBeTruthy();
    // The code is free again.
    expect((await save(farm)).child_code).toBe(answer.child_code);
    // A second delete finds nothing.
    const again = await ana.client.rpc('delete_animal_cascade', { p_birth_id: answer.birth_id });
    expect(again.error?.code).toBe('42501');
  });

  it('records a stillborn calf as dead, without a movement, and not to be weaned', async () => {
    const farm = await newFarm('Muerto');
    const answer = await save(farm, { p_condition: 'muerto' });
    const calf = await must(ana.client.from('animals').select('status').eq('id', answer.child_animal_id).single());
    expect(calf.status).toBe('muerto');
    expect(await must(ana.client.from('inventory_movements').select('id').eq('hacienda_id', farm))).toEqual([]);
    const weaning = await must(ana.client.from('weaning_events').select('status').eq('birth_id', answer.birth_id).single());
    expect(weaning.status).toBe('ineligible');
    // Saved again as alive, the calf counts.
    await save(farm, { p_birth_id: answer.birth_id, p_condition: 'Sano' });
    expect(await must(ana.client.from('inventory_movements').select('action').eq('hacienda_id', farm))).toEqual([
      { action: 'Nacimiento' },
    ]);
  });

  it('links a reference to the one matching animal of the farm, by code or chip in any case', async () => {
    const farm = await newFarm('Referencias');
    const other = await newFarm('Otra');
    const [cow, bull] = await animals(farm, ['V-7:hembra:CHIP-77', 'T-1:macho']);
    await animals(other, ['T-2:macho']);
    await animals(farm, ['Gemela:hembra', 'X1:hembra:gemela']);

    const linked = await save(farm, { p_mother_reference: 'chip-77', p_father_reference: 't-1' });
    expect(linked).toMatchObject({ mother_animal_id: cow, father_animal_id: bull });
    // A bull never matches a mother reference; an animal of another farm never matches.
    const unmatched = await save(farm, { p_mother_reference: 'Ref-Nueva', p_father_reference: 'T-2' });
    expect(unmatched.father_animal_id).toBeNull();
    const maleAsMother = await save(farm, { p_mother_reference: 'T-1' });
    expect(maleAsMother.mother_animal_id).toBeNull();
    // Two cows answer to "gemela": the reference waits with both.
    const ambiguous = await save(farm, { p_mother_reference: 'GEMELA' });
    expect(ambiguous.mother_animal_id).toBeNull();
    const queued = await must(
      ana.client
        .from('genealogy_resolution_queue')
        .select('relation_type, candidate_animal_ids')
        .eq('birth_id', ambiguous.birth_id)
        .single(),
    );
    expect(queued.relation_type).toBe('mother');
    expect(queued.candidate_animal_ids).toHaveLength(2);
  });

  it('answers the older registration the same way from the raw date, sex and species', async () => {
    const farm = await newFarm('Antigua');
    const answer = (await must(
      ana.client.rpc('genealogy_register_birth', {
        p_child_code: 'Becerro 1',
        p_date: '5/3/2024',
        p_sex: 'Macho',
        p_animal_type: 'Búfalo',
        p_hacienda_id: farm,
      }),
    )) as Answer;
    const saved = await must(
      ana.client.from('births').select('date, sex, animal_type, child_code').eq('id', answer.birth_id).single(),
    );
    expect(saved).toEqual({ date: '2024-03-05', sex: 'macho', animal_type: 'bufalo', child_code: 'Becerro 1' });
  });
});

describe.skipIf(!cloudBinary())('bad input to a birth', () => {
  let farm = '';
  let otherFarm = '';
  let stranger = '';
  let existing: Answer;
  beforeAll(async () => {
    farm = await newFarm('Malas');
    otherFarm = await newFarm('Lejana');
    [stranger] = await animals(otherFarm, ['Lejos:hembra']);
    await animals(farm, ['Ocupado:hembra']);
    existing = await save(farm, { p_child_code: 'Cria-1' });
  });

  it.each([
    ['an empty date', { p_date: '' }, 'obligatoria'],
    ['a date that is not in the calendar', { p_date: '2024-02-30' }, 'no es válida'],
    ['a date far ahead', { p_date: '2099-01-01' }, 'posterior a hoy'],
    ['an unknown sex', { p_sex: 'x' }, 'macho o hembra'],
    ['an unknown condition', { p_condition: 'Regular' }, 'Sano, Enfermo o Muerto'],
    ['a negative weight', { p_weight: -3 }, 'peso'],
    ['a reference of 10,000 characters', { p_mother_reference: 'x'.repeat(10_000) }, '200 caracteres'],
    ['a code held by another animal', { p_child_code: 'Ocupado' }, 'Ya existe un animal con el código Ocupado'],
    ['a mother of another farm', { p_mother_animal_id: '{stranger}' }, 'no pertenece a esta finca'],
    ['an id that is no id', { p_father_animal_id: "1' or '1'='1" }, 'no es válido'],
  ])('refuses %s with a clear message and writes nothing', async (_name, fields, message) => {
    const resolved = Object.fromEntries(
      Object.entries(fields).map(([k, v]) => [k, v === '{stranger}' ? stranger : v]),
    );
    const before = await snapshot(farm);
    const { error } = await ana.client.rpc('managed_save_birth', birth(farm, resolved));
    expect(error?.message).toContain(message);
    expect(error?.message).not.toMatch(/does not exist/i);
    expect(await snapshot(farm)).toEqual(before);
  });

  it('refuses a calf as its own parent', async () => {
    const before = await snapshot(farm);
    const { error } = await ana.client.rpc(
      'managed_save_birth',
      birth(farm, { p_birth_id: existing.birth_id, p_mother_animal_id: existing.child_animal_id }),
    );
    expect(error?.code).toBe('42501');
    expect(await snapshot(farm)).toEqual(before);
  });

  it('keeps references with quotes, commas and percent signs exactly as typed', async () => {
    const reference = `O'Neil, "La 50%"`;
    const answer = await save(farm, { p_mother_reference: reference, p_father_reference: '%' });
    const saved = await must(ana.client.from('births').select('mother_id, father_id').eq('id', answer.birth_id).single());
    expect(saved).toEqual({ mother_id: reference, father_id: '%' });
    // "%" is no wildcard: it matched nobody.
    expect(answer.father_animal_id).toBeNull();
  });

  it('reads sex and species in any case', async () => {
    const answer = await save(farm, { p_sex: 'HEMBRA', p_animal_type: 'BÚFALA' });
    const saved = await must(ana.client.from('births').select('sex, animal_type').eq('id', answer.birth_id).single());
    expect(saved).toEqual({ sex: 'hembra', animal_type: 'bufalo' });
  });
});
