import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { callsOf, createFakeSupabase } from '@/core/testing/fakeSupabase';

const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeSupabase> | null }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return fake.current!.client;
  },
}));

import { writeActiveHaciendaId } from '@/core/serviceContext';
import { suppliesService } from './suppliesService';

const request = (table: string) => fake.current!.requests.filter((r) => r.table === table);

beforeEach(() => {
  fake.current = createFakeSupabase('u');
  writeActiveHaciendaId('u', 'h');
});
afterEach(() => window.localStorage.clear());

describe('getData', () => {
  it('reads the three tables of the user and the farm at once, each in its order', async () => {
    fake.current!.answer(
      { data: [{ id: 's1', label: 'Farmacia' }] },
      {
        data: [
          { id: 'i1', name: 'Ivermectina', expiry_date: '2025-01-07', quantity: 3 },
          { id: 'i2', name: 'Sal', expiry_date: null, quantity: 0 },
        ],
      },
      { data: [{ id: 'm1', date: '2024-03-05T00:00:00.000Z' }] },
    );
    const data = await suppliesService.getData();
    expect(data.supplies[0].expiry_date).toBe('07/01/2025');
    expect(data.supplies[1]).not.toHaveProperty('expiry_date');
    expect(data.movements[0].date).toBe('2024-03-05T00:00:00.000Z');
    const orders = ['supply_shelves', 'supplies', 'supply_movements'].map((t) => {
      const [r] = request(t);
      expect(callsOf(r, 'eq')).toEqual([
        ['user_id', 'u'],
        ['hacienda_id', 'h'],
      ]);
      return callsOf(r, 'order')[0];
    });
    expect(orders).toEqual([
      ['label', { ascending: true }],
      ['name', { ascending: true }],
      ['date', { ascending: false }],
    ]);
  });

  it("throws the shelves' error before the items'", async () => {
    fake.current!.answer({ error: { message: 'estantes' } }, { error: { message: 'items' } }, {});
    await expect(suppliesService.getData()).rejects.toEqual({ message: 'estantes' });
  });
});

describe('updateStock', () => {
  it('makes one database call with a fresh movement id and the farm', async () => {
    await suppliesService.updateStock('i1', 1, 'OUT', 'Consumo rápido');
    await suppliesService.updateStock('i1', 1, 'OUT', 'Consumo rápido');
    const calls = request('rpc:supply_update_stock').map((r) => r.calls[0][1][0] as Record<string, unknown>);
    expect(calls[0]).toMatchObject({
      p_supply_id: 'i1',
      p_hacienda_id: 'h',
      p_quantity: 1,
      p_type: 'OUT',
      p_reason: 'Consumo rápido',
    });
    expect(calls[0].p_movement_id).not.toBe(calls[1].p_movement_id);
  });

  it.each(['Insumo no encontrado', 'Stock insuficiente'])('throws "%s" as an Error', async (message) => {
    fake.current!.answer({ error: { code: 'P0001', message } });
    const failure = suppliesService.updateStock('i1', 1, 'OUT', 'x');
    await expect(failure).rejects.toBeInstanceOf(Error);
    await expect(failure).rejects.toThrow(message);
  });

  it('throws any other error as the client gives it', async () => {
    fake.current!.answer({ error: { code: '08006', message: 'sin conexión' } });
    await expect(suppliesService.updateStock('i1', 1, 'IN', 'x')).rejects.toEqual({
      code: '08006',
      message: 'sin conexión',
    });
  });
});

describe('shelves and items', () => {
  it('deleteShelf unclassifies the items first and stops when that fails', async () => {
    await suppliesService.deleteShelf('s1');
    const [cleared] = request('supplies');
    expect(callsOf(cleared, 'update')).toEqual([[{ shelf_id: null }]]);
    expect(callsOf(cleared, 'eq')).toContainEqual(['shelf_id', 's1']);
    expect(callsOf(request('supply_shelves')[0], 'delete')).toHaveLength(1);

    fake.current!.reset();
    fake.current!.answer({ error: { message: 'falló' } });
    await expect(suppliesService.deleteShelf('s1')).rejects.toEqual({ message: 'falló' });
    expect(request('supply_shelves')).toEqual([]);
  });

  it('addShelf normalises the colour while updateShelf stores it as given', async () => {
    fake.current!.answer({ data: { id: 'x' } });
    await suppliesService.addShelf({ label: 'Farmacia', icon: 'medicine_icon', color: 'blue' });
    await suppliesService.updateShelf({ id: 's1', label: 'Farmacia', icon: 'medicine_icon', color: 'blue' });
    const [added, updated] = request('supply_shelves');
    const insertRow = callsOf(added, 'insert')[0][0] as Record<string, unknown>;
    expect(insertRow.color).toBe('#22c55e');
    expect(insertRow.created_at).toEqual(expect.any(String));
    expect((callsOf(updated, 'update')[0][0] as Record<string, unknown>).color).toBe('blue');
  });

  it('addSupply stores a d/m/yyyy expiry as yyyy-mm-dd and gives it back as dd/mm/yyyy', async () => {
    fake.current!.answer({ data: { id: 'n', name: 'Vacuna', expiry_date: '2025-01-07' } });
    const saved = await suppliesService.addSupply({ name: 'Vacuna', expiry_date: '7/1/2025' });
    const row = callsOf(request('supplies')[0], 'insert')[0][0] as Record<string, unknown>;
    expect(row.expiry_date).toBe('2025-01-07');
    expect(saved.expiry_date).toBe('07/01/2025');
  });
});
