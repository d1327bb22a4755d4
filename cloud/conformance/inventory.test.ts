// @vitest-environment jsdom
// The herd ledger's page services and database functions against a real local cloud.
import { resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { cloudBinary, must, newFarmUser, startFarmCloud, type FarmCloud, type FarmUser } from './farmCloud';

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('../../web/core/supabase', () => ({
  get supabase() {
    return active.client;
  },
}));

import { setHaciendasLoadState, writeActiveHaciendaId } from '../../web/core/serviceContext';
import { clearAnimalCache } from '../../web/core/animals/animalService';
import { farmToday } from '../../web/core/farmDay';
import {
  deleteInventoryMovement,
  loadInventoryMovements,
  saveInventoryMovement,
  saveLotMove,
} from '../../web/modules/InventoryModule/services/inventoryService';
import { loadBirths } from '../../web/modules/GenealogyModule/services/birthsService';
import { computeInventoryStock } from '../../web/modules/InventoryModule/services/inventoryStock';
import { writeAggregatedInventoryEntry } from '../../web/modules/InventoryModule/services/inventoryEntryService';
import {
  buildBulkRows,
  buildEntryParams,
  emptyBulkAnimalRow,
  nextTempNumber,
} from '../../web/modules/InventoryModule/services/herdEntry';
import {
  checkExitBalance,
  exitAnimals,
  loadBalanceMap,
  writeAggregatedInventoryExit,
} from '../../web/modules/InventoryModule/services/herdExit';
import { transferAnimals } from '../../web/modules/InventoryModule/services/transferService';
import { canonicalOwnerName } from '../../web/modules/InventoryModule/services/ownerNames';
import { loadInventoryOwnerNames } from '../../web/modules/InventoryModule/services/inventoryOwners';
import type { InventoryMovementRecord } from '../../web/modules/InventoryModule/services/inventoryTypes';

let cloud: FarmCloud | null = null;
let ana: FarmUser;
// A seeding function for the large-ledger case.
const fixtures = resolve(__dirname, 'inventory-fixtures');

async function newFarm(user: FarmUser, name: string): Promise<string> {
  return must(user.client.rpc('create_hacienda_with_check', { p_nombre: name }));
}

function useFarm(user: FarmUser, farm: string) {
  active.client = user.client;
  writeActiveHaciendaId(user.userId, farm);
  clearAnimalCache();
}

async function newLote(user: FarmUser, farm: string, nombre: string): Promise<string> {
  const row = await must(
    user.client
      .from('lotes')
      .insert({ user_id: user.userId, hacienda_id: farm, nombre })
      .select('id')
      .single(),
  );
  return (row as { id: string }).id;
}

const record = (fields: Partial<InventoryMovementRecord>): InventoryMovementRecord => ({
  id: '',
  date: '15/03/2026',
  quantity: 1,
  lote: 'Mautas',
  owner: '',
  action: 'Entrada',
  observation: '',
  ...fields,
});

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud(['--extra-migrations', fixtures]);
  if (!cloud) return;
  ana = await newFarmUser(cloud, 'ana');
  setHaciendasLoadState('populated');
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())('the movement ledger', () => {
  it('stores a new record under the database id, a vanished id again, and keeps an emptied weight', async () => {
    const farm = await newFarm(ana, 'Ledger');
    useFarm(ana, farm);
    const saved = await saveInventoryMovement(
      record({
        id: 'temp_1718',
        date: '5/3/2024',
        weight: 420,
        sex: 'Hembra',
        animal_type: 'Vaca',
      }),
    );
    expect(saved.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(saved).toMatchObject({
      date: '05/03/2024',
      weight: 420,
      owner: '',
      observation: '',
    });

    const edited = await saveInventoryMovement({
      ...saved,
      quantity: 4,
      weight: undefined,
    });
    expect(edited).toMatchObject({ id: saved.id, quantity: 4, weight: 420 });

    await deleteInventoryMovement(saved.id);
    const again = await saveInventoryMovement({ ...saved, quantity: 6 });
    expect(again).toMatchObject({ id: saved.id, quantity: 6 });
    const rows = await loadInventoryMovements();
    expect(rows.map((r) => [r.id, r.quantity])).toEqual([[saved.id, 6]]);
    expect(rows[0].hacienda_id).toBe(farm);
  });

  it('returns a bare row with empty texts and without weight, sex or kind', async () => {
    const farm = await newFarm(ana, 'Bare');
    useFarm(ana, farm);
    await must(
      ana.client.from('inventory_movements').insert({
        hacienda_id: farm,
        date: '2024-03-05',
        quantity: 2,
        lote: 'X',
      }),
    );
    const [row] = await loadInventoryMovements();
    expect(row).toMatchObject({
      date: '05/03/2024',
      owner: '',
      observation: '',
      action: '',
    });
    expect('weight' in row || 'sex' in row || 'animal_type' in row).toBe(false);
  });

  it('loads the newest 50,000 of 50,001 movements', async () => {
    const farm = await newFarm(ana, 'Grande');
    useFarm(ana, farm);
    // Seeded in parts, each well inside the gateway's statement time-out on a loaded machine.
    for (let part = 0; part < 5; part++) {
      const seeded = await ana.client.rpc('conf_seed_movements', { p_hacienda_id: farm, p_count: 10_000 });
      expect(seeded).toMatchObject({ data: 10_000, error: null });
    }
    await must(
      ana.client
        .from('inventory_movements')
        .insert({ hacienda_id: farm, date: '2001-01-01', quantity: 1, lote: 'Mautas', action: 'Entrada' }),
    );
    const loaded = await loadInventoryMovements();
    expect(loaded).toHaveLength(50_000);
    expect(loaded.some((r) => r.date === '01/01/2001')).toBe(false);
    expect(loaded[0].date).toBe('31/12/2025');
  }, 120_000);

  it('saves both halves of a move between lots, or neither', async () => {
    const farm = await newFarm(ana, 'Traslados');
    useFarm(ana, farm);
    // Lot A holds 4 head besides the entry that becomes the move, so the move leaves it at 0.
    await saveInventoryMovement(record({ quantity: 4, lote: 'A' }));
    const stored = await saveInventoryMovement(record({ quantity: 4, lote: 'A', observation: 'n' }));
    const [out, into] = await saveLotMove(
      {
        ...stored,
        action: 'Traslado (Salida)',
        observation: 'Traslado hacia B. n',
      },
      record({
        quantity: 4,
        lote: 'B',
        action: 'Traslado (Entrada)',
        observation: 'Traslado desde A. n',
      }),
    );
    expect(out).toMatchObject({
      id: stored.id,
      action: 'Traslado (Salida)',
      lote: 'A',
    });
    expect(into).toMatchObject({
      action: 'Traslado (Entrada)',
      lote: 'B',
      quantity: 4,
    });
    expect(into.id).not.toBe(stored.id);

    const before = await loadInventoryMovements();
    await expect(
      saveLotMove(
        { ...out, observation: 'Traslado hacia D. n' },
        record({
          quantity: 'x' as unknown as number,
          action: 'Traslado (Entrada)',
          lote: 'D',
        }),
      ),
    ).rejects.toMatchObject({ code: '22P02' });
    expect(await loadInventoryMovements()).toEqual(before);
  });

  it('loads births, without weaning data while the weaning tables are missing', async () => {
    const farm = await newFarm(ana, 'Partos');
    useFarm(ana, farm);
    expect(await loadBirths()).toEqual([]);
  });
});

describe.skipIf(!cloudBinary())('temporary codes and batches', () => {
  it('numbers past TEMP-9999 by value, on any farm of the user', async () => {
    const farm = await newFarm(ana, 'Temporales');
    useFarm(ana, farm);
    await must(
      ana.client.rpc('bulk_create_animals', {
        p_rows: [{ code: 'TEMP-9999' }, { code: 'TEMP-10000' }, { code: 'temp-20000x' }],
        p_hacienda_id: farm,
      }),
    );
    expect(await nextTempNumber()).toBe(10_001);
  });

  it.each([
    ['repeated in the batch', ['R-1', 'R-2', 'R-1'], 'R-1'],
    ['held by a live animal', ['R-3', 'DUP-LIVE'], 'DUP-LIVE'],
  ])('a code %s refuses the whole batch', async (_case, codes, dup) => {
    const farm = await newFarm(ana, `Duplicados ${dup}`);
    useFarm(ana, farm);
    if (dup === 'DUP-LIVE') await must(ana.client.from('animals').insert({ hacienda_id: farm, code: dup }));
    const before = await must(ana.client.from('animals').select('id'));
    const { error } = await ana.client.rpc('bulk_create_animals', {
      p_rows: codes.map((code) => ({ code })),
      p_hacienda_id: farm,
      p_register_entry: true,
      p_entry: { lote: 'General' },
    });
    expect(error).toMatchObject({
      code: '23505',
      message: `Ya existe un animal con el código ${dup}`,
    });
    expect(await must(ana.client.from('animals').select('id'))).toHaveLength(before.length);
    expect(await loadInventoryMovements()).toEqual([]);
  });
});

describe.skipIf(!cloudBinary())('ledger figures end to end', () => {
  it('entries, exits and a transfer fold into the expected stock of both farms', async () => {
    const farm1 = await newFarm(ana, 'La Esperanza');
    const farm2 = await newFarm(ana, 'El Paraíso');
    useFarm(ana, farm1);
    const mautas = await newLote(ana, farm1, 'Mautas');
    await newLote(ana, farm1, 'Bufalas');
    const secas = await newLote(ana, farm2, 'Vacas Secas');

    // Traced entry of three cattle typed "mautas".
    const rows = [
      { ...emptyBulkAnimalRow(), code: 'M-1', sex: 'hembra' as const },
      { ...emptyBulkAnimalRow(), code: 'M-2', sex: 'hembra' as const },
      { ...emptyBulkAnimalRow(), code: 'M-3' },
    ];
    const entry = buildEntryParams({
      procedencia: 'compra',
      rowCount: 3,
      loteText: 'mautas',
      ownerText: '',
      supplierText: '',
      profileId: null,
    });
    const created = await must(
      ana.client.rpc('bulk_create_animals', {
        p_rows: buildBulkRows(rows, {
          next: 1,
          origin: 'compra',
          loteName: 'Mautas',
          loteId: mautas,
        }),
        p_hacienda_id: farm1,
        p_register_entry: true,
        ...entry,
      }),
    );
    const ids = (created as { created: { id: string; code: string }[] }).created.map((c) => c.id);
    expect(ids).toHaveLength(3);
    // The entry is recorded today: the sale and the transfer of these animals follow it.
    const events = await must(
      ana.client.from('animal_events').select('event_type, payload').in('animal_id', ids),
    );
    expect(events).toHaveLength(3);
    expect(events[0]).toMatchObject({
      event_type: 'inventory_in',
      payload: { procedencia: 'compra' },
    });

    // Counted entry of twelve buffalo for a partner.
    await writeAggregatedInventoryEntry({
      date: '2026-03-15',
      owner: 'El Álamo',
      animalType: 'bufalo',
      sex: 'mixto',
      quantity: 12,
      lote: 'Bufalas',
    });
    // Traced sale of one cow.
    expect(
      await exitAnimals([ids[0]], 'vendido', farmToday(), {
        buyer_name: 'Frigorífico',
      }),
    ).toEqual({
      exited: 1,
      exit_type: 'vendido',
    });
    // Counted death of two, the owner typed loosely.
    const owners = await loadInventoryOwnerNames();
    const owner = canonicalOwnerName('el  alamo', owners);
    expect(owner).toBe('El Álamo');
    const balance = await loadBalanceMap();
    expect(
      checkExitBalance(balance, {
        owner,
        loteName: 'Bufalas',
        animalType: 'bufalo',
        sex: 'mixto',
        quantity: 2,
      }).blocked,
    ).toBe(false);
    await writeAggregatedInventoryExit({
      exitType: 'muerto',
      exitDate: '2026-03-17',
      owner,
      animalType: 'bufalo',
      sex: 'mixto',
      quantity: 2,
      lote: 'Bufalas',
    });

    const stock = computeInventoryStock(await loadInventoryMovements());
    expect(stock.totalAnimals).toBe(12);
    expect(stock.stock.get('Bufalas')).toBe(10);
    expect(stock.stock.get('Mautas')).toBe(2);
    const ownerTotal = (name: string) =>
      [...stock.medianeria.get(name)!.animals.values()].reduce((a, b) => a + b);
    expect(ownerTotal('Propias')).toBe(2);
    expect(ownerTotal('El Álamo')).toBe(10);

    // One own animal moves to the second farm's dry cows.
    const result = await transferAnimals({
      animalIds: [ids[1]],
      fromHaciendaId: farm1,
      toHaciendaId: farm2,
      toLoteId: secas,
      transferDate: farmToday(),
    });
    expect(result).toMatchObject({
      animals_transferred: 1,
      to_hacienda: 'El Paraíso',
    });
    expect(computeInventoryStock(await loadInventoryMovements()).stock.get('Mautas')).toBe(1);
    useFarm(ana, farm2);
    const second = computeInventoryStock(await loadInventoryMovements());
    expect(second.stock.get('Vacas Secas')).toBe(1);
    expect(second.totalAnimals).toBe(1);
    const moved = await must(
      ana.client
        .from('animals')
        .select('hacienda_id, current_lote, current_lote_id')
        .eq('id', ids[1])
        .single(),
    );
    expect(moved).toEqual({
      hacienda_id: farm2,
      current_lote: 'Vacas Secas',
      current_lote_id: secas,
    });
    const transfer = await must(
      ana.client
        .from('animal_events')
        .select('event_type')
        .eq('animal_id', ids[1])
        .eq('event_type', 'hacienda_transfer'),
    );
    expect(transfer).toHaveLength(1);
  });

  it('a death writes a death record, and animals that left cannot leave again', async () => {
    const farm = await newFarm(ana, 'Bajas');
    useFarm(ana, farm);
    const created = await must(
      ana.client.rpc('bulk_create_animals', {
        p_rows: [{ code: 'D-1' }],
        p_hacienda_id: farm,
      }),
    );
    const [id] = (created as { created: { id: string }[] }).created.map((c) => c.id);
    await exitAnimals([id], 'muerto', '2026-03-15', {
      reason: 'Rayo',
      notes: 'potrero 3',
    });
    const deaths = await must(ana.client.from('animal_deaths').select('animal_id, date, cause, notes'));
    expect(deaths).toEqual([{ animal_id: id, date: '2026-03-15', cause: 'Rayo', notes: 'potrero 3' }]);
    const [movement] = await loadInventoryMovements();
    expect(movement).toMatchObject({
      action: 'Muerte',
      quantity: 1,
      owner: 'Propias',
      lote: 'General',
    });
    await expect(exitAnimals([id], 'muerto', '2026-03-15')).rejects.toMatchObject({ code: '42501' });
    expect(await loadInventoryMovements()).toHaveLength(1);
  });

  it.each([
    ['an empty date', { p_transfer_date: '' }, 'La fecha de traslado es obligatoria.'],
    ['the same farm', { same: true }, 'La finca de destino debe ser otra que la de origen.'],
  ])('a transfer with %s is refused', async (_case, change, message) => {
    const from = await newFarm(ana, 'Origen');
    const to = await newFarm(ana, 'Destino');
    useFarm(ana, from);
    const created = await must(
      ana.client.rpc('bulk_create_animals', {
        p_rows: [{ code: `T-${_case}` }],
        p_hacienda_id: from,
      }),
    );
    const { error } = await ana.client.rpc('transfer_animals_between_haciendas', {
      p_animal_ids: (created as { created: { id: string }[] }).created.map((c) => c.id),
      p_from_hacienda_id: from,
      p_to_hacienda_id: 'same' in change ? from : to,
      p_to_lote_id: null,
      p_reason: null,
      p_notes: null,
      p_transfer_date: 'p_transfer_date' in change ? change.p_transfer_date : '2026-03-15',
    });
    expect(error?.message).toBe(message);
    expect(await loadInventoryMovements()).toEqual([]);
  });
});

describe.skipIf(!cloudBinary())('bad input', () => {
  it('stores long, accented, emoji and formula-like texts and large counts exactly', async () => {
    const farm = await newFarm(ana, 'Textos');
    useFarm(ana, farm);
    const owner = `  Ñandú 🐃 ${'x'.repeat(10_000)} `;
    await writeAggregatedInventoryEntry({
      date: '2026-03-15',
      owner,
      animalType: 'vacuno',
      sex: 'hembra',
      quantity: 1e9,
      lote: '=cmd|A1',
    });
    const [row] = await loadInventoryMovements();
    expect(row).toMatchObject({ owner: owner.trim(), lote: '=cmd|A1', quantity: 1e9 });
  });

  it('refuses an owner too long for an animal record with a message, creating nothing', async () => {
    const farm = await newFarm(ana, 'Dueño largo');
    useFarm(ana, farm);
    const { error } = await ana.client.rpc('bulk_create_animals', {
      p_rows: [{ code: 'LONG-1' }],
      p_hacienda_id: farm,
      p_owner: 'y'.repeat(10_000),
      p_register_entry: true,
      p_entry: { lote: 'General', profile_id: '00000000-0000-4000-8000-000000000001' },
    });
    expect(error?.message).toBe('El nombre del dueño no puede superar 200 caracteres.');
    expect(await must(ana.client.from('animals').select('id').eq('hacienda_id', farm))).toEqual([]);
  });

  it('never takes the profile stamp from the entry it is sent', async () => {
    const farm = await newFarm(ana, 'Sello');
    useFarm(ana, farm);
    await must(
      ana.client.rpc('bulk_create_animals', {
        p_rows: [{ code: 'STAMP-1', created_by_profile_id: '00000000-0000-4000-8000-000000000002' }],
        p_hacienda_id: farm,
        p_register_entry: true,
        p_entry: { lote: 'General', profile_id: '00000000-0000-4000-8000-000000000001' },
      }),
    );
    const stamps = await must(
      ana.client.from('inventory_movements').select('created_by_profile_id').eq('hacienda_id', farm),
    );
    const animals = await must(
      ana.client.from('animals').select('created_by_profile_id').eq('hacienda_id', farm),
    );
    expect([...stamps, ...animals]).toEqual([
      { created_by_profile_id: null },
      { created_by_profile_id: null },
    ]);
  });
});

describe.skipIf(!cloudBinary())('reads that must see every row', () => {
  let capped: FarmCloud | null = null;
  afterAll(async () => capped?.stop());

  it('the owner list and the exit balance page past the cloud row cap', async () => {
    capped = await startFarmCloud(['--max-rows', '500']);
    const beto = await newFarmUser(capped!, 'beto');
    const farm = await newFarm(beto, 'Capada');
    useFarm(beto, farm);
    const rows = Array.from({ length: 1_500 }, (_, i) => ({
      hacienda_id: farm,
      quantity: 1,
      lote: 'Mautas',
      action: 'Entrada',
      animal_type: 'Vaca',
      owner: i === 1_499 ? 'Último Socio' : 'Terval',
    }));
    await must(beto.client.from('inventory_movements').insert(rows));
    expect(await loadInventoryOwnerNames()).toEqual(['Terval', 'Último Socio']);
    const balance = await loadBalanceMap();
    expect(balance.get('Terval|Mautas|Vaca')).toBe(1_499);
  }, 120_000);
});
