import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFakeSupabase } from '@/core/testing/fakeSupabase';

const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeSupabase> | null }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return fake.current!.client;
  },
}));

import { writeActiveHaciendaId } from '@/core/serviceContext';
import { writeAggregatedInventoryEntry, writeInventoryEntryForAnimals } from './inventoryEntryService';

afterEach(() => window.localStorage.clear());

const inserted = (table: string) =>
  fake.current!.requests.find((r) => r.table === table)?.calls.find(([m]) => m === 'insert')?.[1][0];

describe('writeInventoryEntryForAnimals', () => {
  const base = { userId: 'u', haciendaId: 'h' };

  it('writes one event per animal and one movement per kind and sex', async () => {
    fake.current = createFakeSupabase();
    const result = await writeInventoryEntryForAnimals({
      ...base,
      animals: [
        { id: 'a1', animal_type: 'vacuno', sex: 'hembra' },
        { id: 'a2', animal_type: 'vacuno', sex: 'macho' },
        { id: 'a3', animal_type: 'bufalo', sex: 'desconocido' },
        { id: 'a4', animal_type: 'vacuno', sex: 'hembra' },
      ],
      eventPayload: { bulk_entry: false },
    });
    expect(result).toEqual({ movementsOk: true, eventsOk: true });
    const events = inserted('animal_events') as Record<string, unknown>[];
    expect(events.map((e) => e.notes)).toEqual([
      'Entrada — a1',
      'Entrada — a2',
      'Entrada — a3',
      'Entrada — a4',
    ]);
    expect(events[0].payload).toEqual({ lote: 'General', owner: 'Propias', bulk_entry: false });
    const movements = inserted('inventory_movements') as Record<string, unknown>[];
    expect(movements.map((m) => [m.animal_type, m.sex, m.quantity])).toEqual([
      ['Vaca', 'Hembra', 2],
      ['Toro', 'Macho', 1],
      ['Búfala', 'Mixto', 1],
    ]);
    expect(movements[0]).toMatchObject({
      owner: 'Propias',
      lote: 'General',
      observation: 'Entrada — 4 animales',
    });
  });

  it('reports failed inserts as flags and writes nothing for no animals', async () => {
    fake.current = createFakeSupabase();
    expect(await writeInventoryEntryForAnimals({ ...base, animals: [] })).toEqual({
      movementsOk: true,
      eventsOk: true,
    });
    expect(fake.current.requests).toEqual([]);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    fake.current.answer({ error: { message: 'sin red' } }, { error: { message: 'sin red' } });
    expect(
      await writeInventoryEntryForAnimals({
        ...base,
        animals: [{ id: 'a', animal_type: 'vacuno', sex: 'macho' }],
      }),
    ).toEqual({ movementsOk: false, eventsOk: false });
  });
});

describe('writeAggregatedInventoryEntry', () => {
  const request = {
    date: '2026-03-15',
    owner: ' El Álamo ',
    animalType: 'bufalo',
    sex: 'mixto',
    quantity: 12,
    lote: ' Bufalas ',
    weight: 0,
    supplier: ' Transporte Ruiz ',
    notes: 'llegaron bien',
  };

  it('sends the trimmed entry to the database, without a zero weight or blank texts', async () => {
    fake.current = createFakeSupabase('u');
    writeActiveHaciendaId('u', 'h');
    await writeAggregatedInventoryEntry({ ...request, notes: '  ' });
    const call = fake.current.requests.find((r) => r.table === 'rpc:write_aggregated_inventory_entry');
    expect(call?.calls[0][1][0]).toEqual({
      p_hacienda_id: 'h',
      p_date: '2026-03-15',
      p_owner: 'El Álamo',
      p_animal_type: 'bufalo',
      p_sex: 'mixto',
      p_quantity: 12,
      p_lote: 'Bufalas',
      p_weight: null,
      p_supplier: 'Transporte Ruiz',
      p_notes: null,
    });
  });

  it.each([
    [{ owner: '  ', lote: ' ' }, 'El propietario es obligatorio para una entrada agregada.'],
    [{ lote: '' }, 'El lote es obligatorio para una entrada agregada.'],
    [{ quantity: 0 }, 'La cantidad debe ser mayor que cero.'],
    [{ quantity: -3 }, 'La cantidad debe ser mayor que cero.'],
    [{ quantity: Number.NaN }, 'La cantidad debe ser mayor que cero.'],
  ])('refuses %j before any request', async (change, message) => {
    fake.current = createFakeSupabase('u');
    writeActiveHaciendaId('u', 'h');
    await expect(writeAggregatedInventoryEntry({ ...request, ...change })).rejects.toThrow(message);
    expect(fake.current.requests).toEqual([]);
  });
});
