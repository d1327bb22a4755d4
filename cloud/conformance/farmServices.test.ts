// @vitest-environment jsdom
// The page's herd services, unchanged, against a real local cloud.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { cloudBinary, newFarmUser, startFarmCloud, type FarmCloud, type FarmUser } from './farmCloud';

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('../../web/core/supabase', () => ({
  get supabase() {
    return active.client;
  },
}));

import { setHaciendasLoadState, writeActiveHaciendaId } from '../../web/core/serviceContext';
import {
  clearAnimalCache,
  findAnimalByIdentifiers,
  getAnimalById,
  loadAnimals,
  searchAnimals,
  searchAnimalsAllFarms,
  updateAnimal,
} from '../../web/core/animals/animalService';
import { ANIMAL_COLUMNS } from '../../web/core/animals/animalTypes';
import {
  getAnimalTimeline,
  getRecentAnimalEvents,
  logAnimalEvent,
  resolveAnimalIdByIdentifier,
} from '../../web/core/events/traceabilityService';
import { farmToday } from '../../web/core/farmDay';
import {
  createLote,
  deleteLote,
  listLotesWithAnimalCounts,
  moveAnimalsToLote,
} from '../../web/core/lotes/loteService';
import { loadLotesForPickers } from '../../web/core/lotes/useLotes';
import { DEFAULT_LOTE_NAMES } from '../../web/core/lotes/defaultLoteNames';

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let farmA: string;
let farmB: string;

async function rpc<T>(user: FarmUser, fn: string, args: Record<string, unknown>): Promise<T> {
  const { data, error } = await user.client.rpc(fn, args);
  if (error) throw new Error(`${fn}: ${error.message}`);
  return data as T;
}

// The database client lists an insert's columns by joining every row's keys into one growing
// list, which takes time in the square of the rows. A batch of 5,000 held this thread for over
// half a minute on a busy machine, and the next request then went out on a connection the
// gateway had closed as idle meanwhile.
const INSERT_BATCH = 1000;

async function addAnimals(farm: string, rows: Record<string, unknown>[]): Promise<string[]> {
  const ids: string[] = [];
  for (let i = 0; i < rows.length; i += INSERT_BATCH) {
    const batch = rows.slice(i, i + INSERT_BATCH).map((row) => ({ user_id: ana.userId, hacienda_id: farm, ...row }));
    const { data, error } = await ana.client.from('animals').insert(batch).select('id');
    if (error) throw new Error(error.message);
    ids.push(...(data as { id: string }[]).map((r) => r.id));
  }
  return ids;
}

function useFarm(farm: string) {
  writeActiveHaciendaId(ana.userId, farm);
  clearAnimalCache();
}

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud();
  if (!cloud) return;
  ana = await newFarmUser(cloud, 'ana');
  active.client = ana.client;
  farmA = await rpc<string>(ana, 'create_hacienda_with_check', {
    p_nombre: 'La Esperanza',
  });
  farmB = await rpc<string>(ana, 'create_hacienda_with_check', {
    p_nombre: 'El Paraíso',
  });
  setHaciendasLoadState('populated');
}, 120_000);
afterAll(async () => cloud?.stop());
beforeEach(() => {
  if (cloud) useFarm(farmA);
});

describe.skipIf(!cloudBinary())('herd services against the local cloud', () => {
  it('loads 20,000 animals of the farm in one request and keeps them', async () => {
    const rows = Array.from({ length: 20_001 }, (_, i) => ({
      code: `M-${String(i).padStart(5, '0')}`,
      chip_code: `98200${String(i).padStart(7, '0')}`,
      animal_type: i % 2 ? 'bufalo' : 'vacuno',
    }));
    await addAnimals(farmB, rows);
    useFarm(farmB);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const before = ana.requests.length;
    const list = await loadAnimals();
    expect(ana.requests.length - before).toBe(1);
    expect(list).toHaveLength(20_000);
    expect(list[0].code).toBe('M-00000');
    expect(list[19_999].code).toBe('M-19999');
    expect(Object.keys(list[0]).sort()).toEqual(ANIMAL_COLUMNS.split(', ').sort());
    expect(warn).toHaveBeenCalledWith(
      'animalService.loadAnimals: hit 20000-row ceiling — switch to paged loading.',
    );
    warn.mockRestore();
    // The list stays: searches it can answer and a second load send nothing.
    expect(await loadAnimals()).toBe(list);
    expect((await searchAnimals('m-0004', 3)).map((a) => a.code)).toEqual(['M-00040', 'M-00041', 'M-00042']);
    expect(ana.requests.length - before).toBe(1);
    // A chip is not a cached field: that search goes to the database.
    expect((await searchAnimals('982000019999')).map((a) => a.code)).toEqual(['M-19999']);
    expect(ana.requests.length - before).toBe(2);
  }, 120_000);

  const tricky = ['A,1', 'B%2', 'C_3', 'D(4', 'E)5', 'F"6', 'G\\7', 'H.8', 'I*9'];
  let trickySeeded = false;
  it.each([
    [',', 'A,1'],
    ['%', 'B%2'],
    ['_', 'C_3'],
    ['(', 'D(4'],
    [')', 'E)5'],
    ['"', 'F"6'],
    ['\\', 'G\\7'],
    ['h.8', 'H.8'],
    ['*', 'I*9'],
  ])('a search for %j finds exactly %j, in this farm and in all farms', async (needle, code) => {
    if (!trickySeeded) {
      trickySeeded = true;
      await addAnimals(farmA, [
        ...tricky.map((c) => ({ code: c })),
        ...['A1', 'B12', 'CX3', 'D4', 'E5', 'F6', 'G7', 'HX8', 'I9'].map((c) => ({ code: c })),
      ]);
    }
    clearAnimalCache();
    expect((await searchAnimals(needle)).map((a) => a.code)).toEqual([code]);
    const all = await searchAnimalsAllFarms(needle);
    expect(all.map((a) => [a.code, a.hacienda_id])).toEqual([[code, farmA]]);
  });

  it('looks an animal up by tag, chip or practical code, ignoring case and taking text literally', async () => {
    await addAnimals(farmA, [{ code: 'LK-UP', chip_code: 'CH_1', practical_code: 'P%1' }]);
    clearAnimalCache();
    expect((await findAnimalByIdentifiers({ code: ' lk-up ' }))?.code).toBe('LK-UP');
    expect((await findAnimalByIdentifiers({ chip: 'ch_1' }))?.code).toBe('LK-UP');
    expect(await findAnimalByIdentifiers({ chip: 'chx1' })).toBeNull();
    expect((await findAnimalByIdentifiers({ practical: 'p%1' }))?.code).toBe('LK-UP');
    expect(await findAnimalByIdentifiers({ practical: 'p1%' })).toBeNull();
    await addAnimals(farmA, [{ code: 'STX1' }, { code: 'ST*1' }]);
    clearAnimalCache();
    expect((await findAnimalByIdentifiers({ code: 'st*1' }))?.code).toBe('ST*1');
    expect(await findAnimalByIdentifiers({ code: 'st*9' })).toBeNull();
  });

  it('resolves a typed tag or extra identifier to the animal, literally', async () => {
    const [cow, other] = await addAnimals(farmB, [{ code: 'RS-10' }, { code: 'RS-1X' }]);
    const { error } = await ana.client
      .from('animal_identifiers')
      .insert({ user_id: ana.userId, animal_id: other, identifier: 'TAT_9%' });
    expect(error).toBeNull();
    expect(await resolveAnimalIdByIdentifier('  rs-10 ', ana.userId)).toBe(cow);
    expect(await resolveAnimalIdByIdentifier('rs-1_', ana.userId)).toBeNull();
    expect(await resolveAnimalIdByIdentifier('tat_9%', ana.userId)).toBe(other);
    expect(await resolveAnimalIdByIdentifier('tatx9x', ana.userId)).toBeNull();
    expect(await resolveAnimalIdByIdentifier('   ', ana.userId)).toBeNull();
  });

  it('stores each event date form, typed days that are not dates included', async () => {
    const [cow] = await addAnimals(farmA, [{ code: 'EV-1' }]);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const forms: [string | undefined, string][] = [
      ['2024-03-05T22:15:00.000Z', '2024-03-05'],
      ['2024-03-06', '2024-03-06'],
      ['7/3/2024', '2024-3-7'],
      ['07/03/2024', '2024-03-07'],
      [undefined, farmToday()],
      // Not a date: kept as typed rather than lost.
      ['7/2024', '7/2024'],
      ['31/2/2024', '2024-2-31'],
      ['ayer', 'ayer'],
    ];
    for (const [occurred_at] of forms) {
      await logAnimalEvent({
        animal_id: cow,
        event_type: 'note',
        occurred_at,
        source_module: 'ficha',
      });
    }
    const feedWarnings = warn.mock.calls.filter(([first]) =>
      String(first).startsWith('[traceabilityService]'),
    );
    expect(feedWarnings).toEqual([]);
    warn.mockRestore();

    const timeline = await getAnimalTimeline(cow);
    expect(timeline.map((e) => e.occurred_at).sort()).toEqual(forms.map(([, d]) => d).sort());
    expect(timeline[0]).toMatchObject({
      animal_code: 'EV-1',
      payload: {},
      notes: null,
      source_id: null,
    });
  });

  it('shows the 500 newest of 600 events, and none of an animal that is gone', async () => {
    const [cow] = await addAnimals(farmA, [{ code: 'TL-600' }]);
    const rows = Array.from({ length: 600 }, (_, i) => ({
      user_id: ana.userId,
      hacienda_id: farmA,
      animal_id: cow,
      event_type: i === 0 ? 'tipo_nuevo' : 'weighing',
      occurred_at: new Date(Date.UTC(2020, 0, 1 + i)).toISOString().slice(0, 10),
      source_module: 'ficha',
      payload: { weight: i },
    }));
    const { error } = await ana.client.from('animal_events').insert(rows);
    expect(error).toBeNull();
    const timeline = await getAnimalTimeline(cow);
    expect(timeline).toHaveLength(500);
    expect(timeline[0].payload).toEqual({ weight: 599 });
    expect(timeline[499].payload).toEqual({ weight: 100 });
    await ana.client.from('animals').delete().eq('id', cow);
    expect(await getAnimalTimeline(cow)).toEqual([]);
  });

  it('deletes a lot and clears it from its animals; moves animals in bulk with one event each', async () => {
    const lot = await createLote({
      nombre: '  Vacas Secas ',
      color: '#ABCDEF',
      capacidad: 0,
    });
    expect(lot).toMatchObject({
      nombre: 'Vacas Secas',
      color: '#ABCDEF',
      tipo: 'custom',
      capacidad: null,
    });
    const ids = await addAnimals(farmA, [{ code: 'LT-1' }, { code: 'LT-2' }, { code: 'LT-3' }]);
    expect(await moveAnimalsToLote(ids, lot.id)).toEqual({ moved: 3 });

    const events = (await getRecentAnimalEvents(250)).filter((e) => e.event_type === 'lote_change');
    expect(events.map((e) => e.animal_code).sort()).toEqual(['LT-1', 'LT-2', 'LT-3']);
    expect(events[0]).toMatchObject({
      source_module: 'inventory',
      payload: { to_lote: 'Vacas Secas', bulk: true },
    });
    const counts = await listLotesWithAnimalCounts();
    expect(counts.find((l) => l.id === lot.id)?.animal_count).toBe(3);
    clearAnimalCache();
    expect((await getAnimalById(ids[0]))?.current_lote).toBe('Vacas Secas');

    await deleteLote(lot.id);
    const { data } = await ana.client.from('animals').select('current_lote, current_lote_id').in('id', ids);
    expect(data).toEqual(ids.map(() => ({ current_lote: null, current_lote_id: null })));
    expect((await listLotesWithAnimalCounts(true)).some((l) => l.id === lot.id)).toBe(false);
  });

  it('offers the default lot names when the lots cannot be read', async () => {
    await createLote({ nombre: 'Ordeño' });
    expect((await loadLotesForPickers()).loteNames).toContain('Ordeño');
    ana.offline.value = true;
    try {
      expect(await loadLotesForPickers()).toEqual({
        lotes: [],
        loteNames: [...DEFAULT_LOTE_NAMES],
      });
    } finally {
      ana.offline.value = false;
    }
  });

  it('refuses bad lot names and animal codes with the database error', async () => {
    for (const nombre of ['', '   ', 'x'.repeat(101)]) {
      await expect(createLote({ nombre })).rejects.toMatchObject({
        code: '23514',
      });
    }
    const { error } = await ana.client.from('animals').insert({
      user_id: ana.userId,
      hacienda_id: farmA,
      code: 'y'.repeat(101),
    });
    expect(error?.code).toBe('23514');
  });

  it('opens an animal of another farm by id, and refuses to edit it from this farm', async () => {
    const [there] = await addAnimals(farmB, [{ code: 'OTRA-1' }]);
    useFarm(farmA);
    expect((await getAnimalById(there))?.code).toBe('OTRA-1');
    await expect(updateAnimal(there, { display_name: 'Nube' })).rejects.toThrow(
      /no existe en la hacienda activa/,
    );
    useFarm(farmB);
    await updateAnimal(there, { display_name: 'Nube' });
    expect((await getAnimalById(there))?.display_name).toBe('Nube');
  });
});
