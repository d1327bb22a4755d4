// @vitest-environment jsdom
// The herd keeps its rules whoever writes, each refusal answered 4xx in the screens' words with
// the rows left as they were, each allowed edge stored: a birth's mother alive on the farm that
// day, a linked reference shown as linked, one lactation at a time, whole head, no count below
// zero (a delete included), lots renamed and deleted in step with the ledger, a dashboard read
// that stores nothing of the caller's day; and the owner's check that names rows kept from before
// a rule.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { cloudBinary, must, newFarmUser, psqlOn, startFarmCloud, type FarmCloud, type FarmUser } from './farmCloud';

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('../../web/core/supabase', () => ({
  get supabase() {
    return active.client;
  },
}));

import { setHaciendasLoadState, writeActiveHaciendaId } from '../../web/core/serviceContext';
import { clearAnimalCache } from '../../web/core/animals/animalService';
import { createLote, deleteLote, moveAnimalsToLote, updateLote } from '../../web/core/lotes/loteService';
import { loadBalanceMap } from '../../web/modules/InventoryModule/services/herdExit';
import { writeAggregatedInventoryEntry } from '../../web/modules/InventoryModule/services/inventoryEntryService';
import { loadBirths } from '../../web/modules/GenealogyModule/services/birthsService';
import { resolveGenealogyReference } from '../../web/modules/GenealogyModule/services/genealogyService';

type Row = Record<string, unknown>;
type Answer = PromiseLike<{ data?: unknown; error: { message?: string } | null; status: number }>;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud();
  if (!cloud) return;
  ana = await newFarmUser(cloud, 'ana');
  beto = await newFarmUser(cloud, 'beto');
  active.client = ana.client;
  setHaciendasLoadState('populated');
}, 120_000);
afterAll(async () => cloud?.stop());

const db = () => ana.client;

async function newFarm(name: string): Promise<string> {
  const farm = await must<string>(db().rpc('create_hacienda_with_check', { p_nombre: name }));
  writeActiveHaciendaId(ana.userId, farm);
  clearAnimalCache();
  return farm;
}

/** Animals of the farm made in one call, their ids by code; their entry in the ledger on request. */
async function seed(farm: string, rows: Row[], entry?: Row): Promise<Record<string, string>> {
  const reply = (await must(
    db().rpc('bulk_create_animals', {
      p_rows: rows,
      p_hacienda_id: farm,
      p_register_entry: entry !== undefined,
      p_entry: entry ?? null,
    }),
  )) as { created: { id: string; code: string }[] };
  return Object.fromEntries(reply.created.map((a) => [a.code, a.id]));
}

/** Every row of the tables in the farm, in a stable order. */
const rowsOf = (farm: string, tables: string[]) =>
  Promise.all(tables.map((t) => must(db().from(t).select('*').eq('hacienda_id', farm).order('id'))));

async function expectRefused(farm: string, request: () => Answer, message: string, tables: string[]) {
  const before = await rowsOf(farm, tables);
  const { error, status } = await request();
  expect(error?.message).toBe(message);
  expect(status).toBeGreaterThanOrEqual(400);
  expect(status).toBeLessThan(500);
  expect(await rowsOf(farm, tables)).toEqual(before);
}

const birth = (farm: string, fields: Row) =>
  db().rpc('managed_save_birth', { p_hacienda_id: farm, p_sex: 'hembra', p_animal_type: 'vacuno', ...fields });

const lineage = ['births', 'animals', 'reproduction_cycles', 'inventory_movements', 'animal_events'];

describe.skipIf(!cloudBinary())('a birth and its mother', () => {
  let farm = '';
  let cow: Record<string, string> = {};
  let queued = '';
  let calf = '';
  beforeAll(async () => {
    farm = await newFarm('Linaje');
    cow = await seed(farm, [
      { code: 'V-MUERTA', sex: 'hembra', birth_date: '2020-01-01', chip_code: 'doble' },
      { code: 'V-VENDIDA', sex: 'hembra', birth_date: '2020-01-01' },
      { code: 'V-JOVEN', sex: 'hembra', birth_date: '2026-04-01' },
      { code: 'V-VIVA', sex: 'hembra', birth_date: '2020-01-01', practical_code: 'doble' },
      { code: 'V-PARTO', sex: 'hembra', birth_date: '2020-01-01' },
      { code: 'CRIA-1', sex: 'macho', birth_date: '2026-05-01' },
    ]);
    await must(
      db().rpc('exit_animals', {
        p_animal_ids: [cow['V-VENDIDA']],
        p_hacienda_id: farm,
        p_exit_type: 'vendido',
        p_exit_date: '2026-02-01',
      }),
    );
    // A historical calving before her death: the birth stands, and no cycle opens for a dead cow.
    const before = (await must(
      birth(farm, { p_date: '2026-02-20', p_mother_animal_id: cow['V-MUERTA'], p_child_code: 'ANTES' }),
    )) as { birth_id: string; reproduction_cycle_id: string | null };
    await must(db().rpc('register_animal_death', { p_animal_id: cow['V-MUERTA'], p_date: '2026-03-01' }));
    expect(before.reproduction_cycle_id).not.toBeNull();
    // Two animals answer to "doble": the reference waits in the queue.
    await must(birth(farm, { p_date: '2026-03-10', p_mother_reference: 'doble', p_child_code: 'EN-COLA' }));
    [{ id: queued }] = await must(
      db().from('genealogy_resolution_queue').select('id').eq('hacienda_id', farm).eq('status', 'pending'),
    );
    ({ birth_id: calf } = (await must(
      birth(farm, { p_date: '2026-06-01', p_mother_animal_id: cow['V-VIVA'], p_child_code: 'CRIA-VIVA' }),
    )) as { birth_id: string });
  });

  it.each([
    [
      'a mother dead before the calving',
      () => birth(farm, { p_date: '2026-03-10', p_mother_animal_id: cow['V-MUERTA'] }),
      'La madre V-MUERTA murió el 01/03/2026: no puede tener una cría nacida el 10/03/2026.',
    ],
    [
      'a mother named by a reference that finds her dead',
      () => birth(farm, { p_date: '2026-03-10', p_mother_reference: 'v-muerta' }),
      'La madre V-MUERTA murió el 01/03/2026: no puede tener una cría nacida el 10/03/2026.',
    ],
    [
      'a mother sold before the calving',
      () => birth(farm, { p_date: '2026-02-02', p_mother_animal_id: cow['V-VENDIDA'] }),
      'La madre V-VENDIDA se vendió el 01/02/2026: no puede tener una cría nacida el 02/02/2026.',
    ],
    [
      'a mother born after the calving',
      () => birth(farm, { p_date: '2026-03-10', p_mother_animal_id: cow['V-JOVEN'] }),
      'La madre V-JOVEN nació el 01/04/2026: no puede tener una cría nacida el 10/03/2026.',
    ],
    [
      'a queued reference linked to a dead cow',
      () => db().rpc('genealogy_resolve_reference', { p_queue_id: queued, p_animal_id: cow['V-MUERTA'] }),
      'La madre V-MUERTA murió el 01/03/2026: no puede tener una cría nacida el 10/03/2026.',
    ],
    [
      "an animal's mother set to a cow dead before it was born",
      () => db().from('animals').update({ mother_animal_id: cow['V-MUERTA'] }).eq('id', cow['CRIA-1']),
      'La madre V-MUERTA murió el 01/03/2026: no puede tener una cría nacida el 01/05/2026.',
    ],
    [
      "a cow's death dated before her calf's birth",
      () =>
        db().rpc('exit_animals', {
          p_animal_ids: [cow['V-VIVA']],
          p_hacienda_id: farm,
          p_exit_type: 'muerto',
          p_exit_date: '2026-05-01',
        }),
      'La fecha de salida (01/05/2026) es anterior al parto de su cría CRIA-VIVA (01/06/2026).',
    ],
    [
      'a breeding cycle opened for a dead cow',
      () =>
        db().from('reproduction_cycles').insert({
          hacienda_id: farm,
          mother_animal_id: cow['V-MUERTA'],
          birth_id: calf,
          calving_date: '2026-02-25',
        }),
      'Sólo se abre un ciclo reproductivo para una hembra activa; V-MUERTA está "muerto".',
    ],
  ])('refuses %s', async (_case, request, message) => {
    await expectRefused(farm, request, message, [...lineage, 'genealogy_resolution_queue']);
  });

  it('reopens no cycle of a dead cow', async () => {
    const [cycle] = await must(
      db().from('reproduction_cycles').select('id, closed_at').eq('mother_animal_id', cow['V-MUERTA']),
    );
    await must(db().from('reproduction_cycles').update({ closed_at: new Date().toISOString(), cycle_status: 'cerrada' }).eq('id', cycle.id));
    await expectRefused(
      farm,
      () => db().rpc('reproduction_reopen_cycle', { p_cycle_id: cycle.id, p_reason: 'error de registro' }),
      'Sólo se reabre el ciclo de una hembra activa de la finca.',
      ['reproduction_cycles'],
    );
  });

  it('stores a calving on the day the mother dies, and a calving of a cow since dead without a cycle', async () => {
    await must(birth(farm, { p_date: '2026-03-05', p_mother_animal_id: cow['V-PARTO'], p_child_code: 'ULTIMA' }));
    await must(db().rpc('register_animal_death', { p_animal_id: cow['V-PARTO'], p_date: '2026-03-05' }));
    const late = (await must(
      birth(farm, { p_date: '2026-01-15', p_mother_animal_id: cow['V-MUERTA'], p_child_code: 'TARDIA' }),
    )) as { birth_id: string; mother_animal_id: string; reproduction_cycle_id: string | null };
    expect(late).toMatchObject({ mother_animal_id: cow['V-MUERTA'], reproduction_cycle_id: null });
    expect(await must(db().from('reproduction_cycles').select('id').eq('birth_id', late.birth_id))).toEqual([]);
  });

  it('shows a linked reference by the code of the animal it was linked to', async () => {
    expect((await loadBirths()).find((b) => b.child_code === 'EN-COLA')?.mother_id).toBe('doble');
    await resolveGenealogyReference(queued, cow['V-VIVA']);
    const linked = (await loadBirths()).find((b) => b.child_code === 'EN-COLA');
    expect(linked).toMatchObject({ mother_id: 'V-VIVA', mother_animal_id: cow['V-VIVA'] });
    const [event] = await must(
      db().from('animal_events').select('payload').eq('event_type', 'birth').eq('source_id', linked!.id),
    );
    expect(event.payload).toMatchObject({ mother_id: 'V-VIVA' });
  });
});

describe.skipIf(!cloudBinary())('lactations of a female', () => {
  let farm = '';
  let cow: Record<string, string> = {};
  let open = '';
  let dry = '';
  const lactation = (code: string, fields: Row) => () =>
    db()
      .from('milk_lactation_periods')
      .insert({ hacienda_id: farm, species: 'vacuno', animal_id: cow[code], ...fields });
  beforeAll(async () => {
    farm = await newFarm('Leche');
    cow = await seed(farm, [
      { code: 'L-1', sex: 'hembra', birth_date: '2020-01-01' },
      { code: 'L-2', sex: 'hembra', birth_date: '2020-01-01' },
    ]);
    [{ id: open }] = await must(lactation('L-1', { calving_date: '2026-05-01' })().select('id'));
    [{ id: dry }] = await must(
      lactation('L-2', { calving_date: '2026-01-10', dry_off_date: '2026-06-01', status: 'dry' })().select('id'),
    );
  });

  it.each([
    [
      'a second open lactation',
      lactation('L-1', { calving_date: '2026-11-01' }),
      'Esta hembra ya está en lactación desde el 01/05/2026. Registra su secado antes de abrir otra.',
    ],
    [
      'a lactation that starts inside a closed one',
      lactation('L-2', { calving_date: '2026-05-15' }),
      'Esta lactación se superpone con otra de la misma hembra (del 10/01/2026 al 01/06/2026).',
    ],
    [
      'a closed lactation that runs into another',
      lactation('L-2', { calving_date: '2025-12-01', dry_off_date: '2026-02-01', status: 'dry' }),
      'Esta lactación se superpone con otra de la misma hembra (del 10/01/2026 al 01/06/2026).',
    ],
    [
      'a dry-off before the calving',
      () => db().from('milk_lactation_periods').update({ status: 'dry', dry_off_date: '2026-04-01' }).eq('id', open),
      'La fecha de secado (01/04/2026) es anterior al inicio de la lactancia (01/05/2026).',
    ],
  ])('refuses %s', async (_case, request, message) => {
    await expectRefused(farm, request, message, ['milk_lactation_periods']);
  });

  it('stores the next lactation from the dry-off day on, and no second open one beside it', async () => {
    await must(lactation('L-2', { calving_date: '2026-06-01' })());
    await expectRefused(
      farm,
      () => db().from('milk_lactation_periods').update({ status: 'active', dry_off_date: null }).eq('id', dry),
      'Esta hembra ya está en lactación desde el 01/06/2026. Registra su secado antes de abrir otra.',
      ['milk_lactation_periods'],
    );
  });
});

describe.skipIf(!cloudBinary())('head counts and the ledger', () => {
  let farm = '';
  let entry = '';
  let exit = '';
  const movement = (fields: Row) => ({
    hacienda_id: farm,
    date: '2026-03-01',
    quantity: 1,
    lote: 'Sabana',
    owner: 'Terval',
    action: 'Entrada',
    animal_type: 'Vaca',
    sex: 'Hembra',
    ...fields,
  });
  const counted = (quantity: number) => () =>
    db().rpc('write_aggregated_inventory_entry', {
      p_hacienda_id: farm,
      p_date: '2026-03-10',
      p_owner: 'Terval',
      p_animal_type: 'vacuno',
      p_sex: 'hembra',
      p_quantity: quantity,
      p_lote: 'Sabana',
    });
  beforeAll(async () => {
    farm = await newFarm('Conteo');
    [{ id: entry }] = await must(db().from('inventory_movements').insert(movement({ quantity: 10 })).select('id'));
    [{ id: exit }] = await must(
      db().from('inventory_movements').insert(movement({ action: 'Salida', quantity: 6 })).select('id'),
    );
  });
  const whole = 'La cantidad debe ser un número entero de cabezas.';
  const belowZero =
    'Borrar este movimiento dejaría el inventario de Terval en "Sabana" (Vaca) en -6 cabezas. Borra antes las salidas que dependen de él.';

  it.each([
    ['a counted entry of 2.5 head', counted(2.5), whole],
    ['a movement of 1.5 head', () => db().from('inventory_movements').insert(movement({ quantity: 1.5 })), whole],
    ['an edit to 2.5 head', () => db().from('inventory_movements').update({ quantity: 2.5 }).eq('id', entry), whole],
    ['a delete of the entry the exit took from', () => db().from('inventory_movements').delete().eq('id', entry), belowZero],
    [
      'the entry marked deleted',
      () => db().from('inventory_movements').update({ deleted_at: new Date().toISOString() }).eq('id', entry),
      belowZero,
    ],
  ])('refuses %s', async (_case, request, message) => {
    await expectRefused(farm, request, message, ['inventory_movements', 'lotes']);
  });

  it('stores whole head, and deletes the exit before the entry it took from', async () => {
    await must(counted(3)());
    expect((await loadBalanceMap()).get('Terval|Sabana|Vaca')).toBe(7);
    await must(db().from('inventory_movements').delete().eq('id', exit));
    await must(db().from('inventory_movements').delete().eq('id', entry));
    expect((await loadBalanceMap()).get('Terval|Sabana|Vaca')).toBe(3);
  });
});

describe.skipIf(!cloudBinary())('a lot renamed and deleted', () => {
  let farm = '';
  let cow: Record<string, string> = {};
  let north = '';
  let south = '';
  const counts = async () => Object.fromEntries([...(await loadBalanceMap())].filter(([, n]) => n !== 0));
  beforeAll(async () => {
    farm = await newFarm('Lotes');
    north = (await createLote({ nombre: 'Norte' })).id;
    south = (await createLote({ nombre: 'Sur' })).id;
    cow = await seed(
      farm,
      [
        { code: 'A-1', sex: 'hembra', current_lote_id: north },
        { code: 'A-2', sex: 'hembra', current_lote_id: north },
      ],
      { lote: 'Norte' },
    );
  });

  it('renames the lot in the ledger and on its animals, so a later move leaves no lot behind', async () => {
    await updateLote(north, { nombre: 'Cerro' });
    expect(await counts()).toEqual({ 'Propias|Cerro|Vaca': 2 });
    const animals = await must(db().from('animals').select('code, current_lote').eq('hacienda_id', farm).order('code'));
    expect(animals).toEqual([
      { code: 'A-1', current_lote: 'Cerro' },
      { code: 'A-2', current_lote: 'Cerro' },
    ]);
    await moveAnimalsToLote([cow['A-1']], south);
    expect(await counts()).toEqual({ 'Propias|Cerro|Vaca': 1, 'Propias|Sur|Vaca': 1 });
  });

  it('moves the animals of a deleted lot out of it in the ledger too', async () => {
    await deleteLote(south);
    expect(await counts()).toEqual({ 'Propias|Cerro|Vaca': 1, 'Propias|General|Vaca': 1 });
    const [animal] = await must(db().from('animals').select('current_lote, current_lote_id').eq('id', cow['A-1']));
    expect(animal).toEqual({ current_lote: null, current_lote_id: null });
  });

  it('refuses to delete a lot that still counts head without records, and changes nothing', async () => {
    await writeAggregatedInventoryEntry({
      date: '2026-03-10',
      owner: 'Socio',
      animalType: 'vacuno',
      sex: 'hembra',
      quantity: 4,
      lote: 'Cerro',
    });
    await expectRefused(
      farm,
      () => db().rpc('delete_lote', { p_lote_id: north }),
      'No se puede eliminar el lote "Cerro": el inventario aún cuenta en él 4 cabezas sin ficha individual (Socio: 4 vaca). Regístrales la salida o trasládalas a otro lote en Inventario y vuelve a intentarlo.',
      ['lotes', 'animals', 'inventory_movements', 'animal_events'],
    );
  });

  it('deletes a lot that still names a dead animal, which only loses the link', async () => {
    const old = (await createLote({ nombre: 'Viejo' })).id;
    const gone = await seed(farm, [{ code: 'A-MUERTA', sex: 'hembra', birth_date: '2024-01-01', current_lote_id: old }]);
    await must(db().rpc('register_animal_death', { p_animal_id: gone['A-MUERTA'], p_date: '2026-03-01' }));
    await deleteLote(old);
    const [animal] = await must(db().from('animals').select('status, current_lote_id').eq('id', gone['A-MUERTA']));
    expect(animal).toEqual({ status: 'muerto', current_lote_id: null });
  });

  it('refuses a delete sent straight to the table while the lot holds animals or heads', async () => {
    await expectRefused(
      farm,
      () => db().from('lotes').delete().eq('id', north),
      'No se puede eliminar el lote "Cerro" así: aún tiene 1 animal y el inventario cuenta en él 5 cabezas. Elimínalo desde la lista de lotes, que traslada sus animales a "General".',
      ['lotes', 'animals', 'inventory_movements', 'animal_events'],
    );
    const empty = (await createLote({ nombre: 'Vacío' })).id;
    await must(db().from('lotes').delete().eq('id', empty));
    expect(await must(db().from('lotes').select('id').eq('id', empty))).toEqual([]);
  });
});

describe.skipIf(!cloudBinary())("the reproduction dashboard's read", () => {
  it("stores the states of the farm's today whatever day the caller sends", async () => {
    const farm = await newFarm('Tablero');
    const cow = await seed(farm, [{ code: 'R-1', sex: 'hembra', birth_date: '2020-01-01' }]);
    await must(birth(farm, { p_date: '2026-07-01', p_mother_animal_id: cow['R-1'] }));
    const stored = () =>
      must(
        db()
          .from('reproduction_cycles')
          .select('cycle_status, postpartum_days, open_days, next_reproduction_due_date, updated_at')
          .eq('hacienda_id', farm),
      );
    const read = async (day?: string) => {
      const answer = (await must(
        db().rpc('reproduction_get_dashboard', { p_include_closed: true, p_hacienda_id: farm, p_today: day ?? null }),
      )) as Row[];
      return answer.map((c) => [c.cycle_status, c.postpartum_days]);
    };
    const ofToday = await read();
    const kept = await stored();
    for (const day of ['1990-01-01', '2027-06-01']) {
      expect(await read(day)).toEqual(ofToday);
      expect(await stored()).toEqual(kept);
    }
  });
});

describe.skipIf(!cloudBinary())('the check of the farm rules', () => {
  let farm = '';
  const herd = ['R4', 'R5', 'R6', 'R7', 'R8', 'R9', 'R99'];
  const breaks = async (user: FarmUser, id: string) =>
    ((await must(user.client.rpc('farm_rule_breaks', { p_hacienda_id: id }))) as Row[]).filter((b) =>
      herd.includes(String(b.rule)),
    );
  beforeAll(async () => {
    farm = await newFarm('Revision');
  });

  it('names the rows kept from before a rule, and a clean farm has none', async () => {
    expect(await breaks(ana, farm)).toEqual([]);
    const cow = await seed(
      farm,
      [
        { code: 'M-1', sex: 'hembra', birth_date: '2020-01-01' },
        { code: 'M-2', sex: 'hembra', birth_date: '2020-01-01' },
      ],
    );
    await must(db().rpc('register_animal_death', { p_animal_id: cow['M-1'], p_date: '2026-03-01' }));
    // Written as the database owner with the rules off, as rows of an older version were.
    const [birthId, lactationId, halfId] = psqlOn(
      cloud!,
      `set session_replication_role = replica;
       alter table public.inventory_movements drop constraint inventory_movements_whole_heads_check;
       insert into public.births (id, user_id, hacienda_id, date, sex, child_code, mother_id, mother_animal_id)
         values ('00000000-0000-4000-8000-000000000001', '${ana.userId}', '${farm}', '2026-04-01', 'hembra',
                 'POSTUMA', 'M-1', '${cow['M-1']}');
       insert into public.milk_lactation_periods (id, user_id, hacienda_id, animal_id, calving_date, dry_off_date, status)
         values ('00000000-0000-4000-8000-000000000002', '${ana.userId}', '${farm}', '${cow['M-2']}', '2026-01-01', '2026-05-01', 'dry'),
                ('00000000-0000-4000-8000-000000000003', '${ana.userId}', '${farm}', '${cow['M-2']}', '2026-03-01', null, 'active');
       insert into public.inventory_movements (id, user_id, hacienda_id, date, quantity, lote, owner, action, animal_type)
         values ('00000000-0000-4000-8000-000000000004', '${ana.userId}', '${farm}', '2026-03-01', 2.5, 'Viejo', 'Terval', 'Entrada', 'Vaca'),
                ('00000000-0000-4000-8000-000000000005', '${ana.userId}', '${farm}', '2026-03-02', 6, 'Sabana', 'Terval', 'Salida', 'Vaca'),
                -- The dead cow's own entry, so her exit leaves her lot at zero.
                ('00000000-0000-4000-8000-000000000006', '${ana.userId}', '${farm}', '2020-01-01', 1, 'General', 'Propias', 'Entrada', 'Vaca');
       alter table public.inventory_movements add constraint inventory_movements_whole_heads_check
         check (quantity = trunc(quantity)) not valid;
       select '00000000-0000-4000-8000-000000000001', '00000000-0000-4000-8000-000000000003',
              '00000000-0000-4000-8000-000000000004';`,
    ).split('|');
    expect(await breaks(ana, farm)).toEqual([
      {
        rule: 'R4',
        table_name: 'births',
        row_id: birthId,
        detail: 'Parto del 01/04/2026 (cría POSTUMA): la madre M-1 murió el 01/03/2026.',
      },
      {
        rule: 'R6',
        table_name: 'milk_lactation_periods',
        row_id: lactationId,
        detail: 'M-2 está en dos lactaciones a la vez: la del 01/01/2026 y la del 01/03/2026.',
      },
      {
        rule: 'R7',
        table_name: 'inventory_movements',
        row_id: halfId,
        detail: 'Movimiento "Entrada" del 01/03/2026 en "Viejo": 2.5 cabezas.',
      },
      {
        rule: 'R8',
        table_name: 'inventory_movements',
        row_id: 'Terval|Sabana|Vaca',
        detail: 'Terval tiene -6 vaca(s) en "Sabana".',
      },
      {
        rule: 'R9',
        table_name: 'inventory_movements',
        row_id: 'Viejo',
        detail: 'El inventario cuenta 2.5 cabezas en "Viejo", que no es un lote de la finca.',
      },
    ]);
    // Kept as they were: the rows are still there, unchanged.
    expect(await must(db().from('births').select('mother_animal_id').eq('id', birthId))).toEqual([
      { mother_animal_id: cow['M-1'] },
    ]);
  });

  it("takes in every area's check of that shape, and leaves out one of another shape", async () => {
    psqlOn(
      cloud!,
      `create function public.farm_rule_breaks_prueba(p uuid)
         returns table (rule text, table_name text, row_id text, detail text)
         language sql as $$ select 'R99', 'haciendas', p::text, 'Regla de prueba.' $$;
       create function public.farm_rule_breaks_otra(p uuid) returns setof text
         language sql as $$ select 'no' $$;
       grant execute on function public.farm_rule_breaks_prueba(uuid), public.farm_rule_breaks_otra(uuid)
         to authenticated;`,
    );
    const other = await newFarm('Limpia');
    expect(await breaks(ana, other)).toEqual([
      { rule: 'R99', table_name: 'haciendas', row_id: other, detail: 'Regla de prueba.' },
    ]);
  });

  it("refuses another account's farm", async () => {
    const { error, status } = await beto.client.rpc('farm_rule_breaks', { p_hacienda_id: farm });
    expect(error?.message).toBe('No tienes acceso a esa hacienda.');
    expect(status).toBe(403);
  });
});
