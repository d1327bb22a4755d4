import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { callsOf, createFakeSupabase } from '@/core/testing/fakeSupabase';

const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeSupabase> | null }));
vi.mock('@/core/supabase', () => ({
  get supabase() {
    return fake.current!.client;
  },
}));

import { writeActiveHaciendaId } from '@/core/serviceContext';
import {
  LEGACY_BACKUP_KEY,
  LEGACY_STORE_KEY,
  NO_LOCAL_STORE_MESSAGE,
  getMigrationStatus,
  migrateLocalToCloud,
} from './supplyMigration';

const requests = (table: string) => fake.current!.requests.filter((r) => r.table === table);
const upserted = (table: string) =>
  requests(table).flatMap((r) => callsOf(r, 'upsert').map((args) => args[0])) as Record<string, unknown>[][];
const settingsWrites = () =>
  upserted('user_settings') as unknown as { data_migrations: Record<string, Record<string, unknown>> }[];

const seeded = {
  shelves: [
    { id: 'sh-1', label: 'Farmacia', color: 'from-red-600 to-pink-600' },
    { id: 'sh-2', label: 'Alimentos' },
  ],
  supplies: [
    { id: 'it-1', shelf_id: 'sh-1', name: 'Ivermectina', category: 'Medicine', quantity: '4' },
    { id: 'it-2', shelf_id: 'sh-2', name: 'Melaza', quantity: 'mucho' },
    { id: 'it-3', name: 'Sal', expiry_date: '7/1/2025' },
  ],
  movements: [
    { id: 'mv-1', supply_id: 'it-1', type: 'IN', quantity: 5, date: '5/3/2024' },
    { id: 'mv-2', supply_id: 'it-1', type: 'OUT', quantity: 1, related_animal_id: 'VACA-1' },
    { id: 'mv-3', supply_id: 'it-2', type: 'IN', quantity: 2, reason: 'Compra' },
    { id: 'mv-4', supply_id: 'it-3', type: 'IN', quantity: 1, date: '2024-03-06T08:00:00.000Z' },
  ],
};

beforeEach(() => {
  fake.current = createFakeSupabase('u');
  writeActiveHaciendaId('u', 'h');
});
afterEach(() => {
  window.localStorage.clear();
  vi.restoreAllMocks();
});

describe('migrateLocalToCloud', () => {
  it('moves the seeded store with its ids, keeps the backup and records the counts', async () => {
    window.localStorage.setItem(LEGACY_STORE_KEY, JSON.stringify(seeded));
    const otherModule = { weaning: { status: 'completed', details: 'ok' } };
    fake.current!.answer(
      { data: { data_migrations: otherModule } }, // status read before "running"
      {}, // running written
      {}, // shelves
      {}, // items
      {}, // movements
      { data: { data_migrations: { ...otherModule, supplies: { status: 'running' } } } },
      {}, // completed written
      { data: null }, // the status read at the end
      { count: 2 },
      { count: 3 },
      { count: 4 },
    );
    const status = await migrateLocalToCloud();

    expect(upserted('supply_shelves')[0].map((r) => r.id)).toEqual(['sh-1', 'sh-2']);
    const items = upserted('supplies')[0];
    expect(items.map((r) => [r.id, r.shelf_id, r.quantity])).toEqual([
      ['it-1', 'sh-1', 4],
      ['it-2', 'sh-2', 0],
      ['it-3', null, 0],
    ]);
    expect(items[2].expiry_date).toBe('2025-01-07');
    const movements = upserted('supply_movements')[0];
    expect(movements.map((m) => m.id)).toEqual(['mv-1', 'mv-2', 'mv-3', 'mv-4']);
    expect(movements[0].date).toBe('2024-03-05T00:00:00.000Z');
    expect(movements[1]).toMatchObject({ related_animal_uuid: null, reason: 'Migración' });
    expect(callsOf(requests('supplies')[0], 'upsert')[0][1]).toEqual({ onConflict: 'id' });

    expect(window.localStorage.getItem(LEGACY_STORE_KEY)).toBeNull();
    expect(JSON.parse(window.localStorage.getItem(LEGACY_BACKUP_KEY)!)).toEqual(seeded);

    const [running, completed] = settingsWrites();
    expect(running.data_migrations).toEqual({
      ...otherModule,
      supplies: { status: 'running', details: 'Migrando datos de bodega a Supabase' },
    });
    expect(completed.data_migrations.weaning).toEqual(otherModule.weaning);
    expect(completed.data_migrations.supplies).toEqual({
      status: 'completed',
      completed_at: expect.any(String),
      details: 'Migrados 2 estantes, 3 insumos y 4 movimientos.',
    });
    expect(status).toMatchObject({ module: 'supplies', localAvailable: false });
    expect(status.cloudCounts).toEqual({ shelves: 2, supplies: 3, movements: 4 });
  });

  it('refuses a second call without writing anything', async () => {
    await expect(migrateLocalToCloud()).rejects.toThrow(NO_LOCAL_STORE_MESSAGE);
    expect(fake.current!.requests).toEqual([]);
  });

  it('never writes the status over a settings map it could not read', async () => {
    window.localStorage.setItem(LEGACY_STORE_KEY, JSON.stringify(seeded));
    fake.current!.answer({ error: { message: 'tiempo agotado' } });
    await expect(migrateLocalToCloud()).rejects.toEqual({ message: 'tiempo agotado' });
    expect(upserted('user_settings')).toEqual([]);
    expect(window.localStorage.getItem(LEGACY_STORE_KEY)).not.toBeNull();
  });

  it('records the failure of an upsert and keeps the older store', async () => {
    window.localStorage.setItem(LEGACY_STORE_KEY, JSON.stringify(seeded));
    fake.current!.answer(
      { data: null },
      {},
      { error: { message: 'duplicado' } },
      { data: { data_migrations: { supplies: { status: 'running' } } } },
      {},
    );
    await expect(migrateLocalToCloud()).rejects.toEqual({ message: 'duplicado' });
    expect(settingsWrites()[1].data_migrations.supplies).toEqual({ status: 'error', error: 'duplicado' });
    expect(window.localStorage.getItem(LEGACY_STORE_KEY)).not.toBeNull();
  });

  it('migrates a store of the wrong types as three empty lists', async () => {
    window.localStorage.setItem(LEGACY_STORE_KEY, JSON.stringify({ shelves: 'x', supplies: [1, null] }));
    fake.current!.answer({ data: null }, {}, { data: null }, {}, { data: null }, {}, {}, {});
    const status = await migrateLocalToCloud();
    expect(upserted('supply_shelves')).toEqual([]);
    expect(settingsWrites()[1].data_migrations.supplies.details).toBe(
      'Migrados 0 estantes, 0 insumos y 0 movimientos.',
    );
    expect(status.cloudCounts).toEqual({ shelves: 0, supplies: 0, movements: 0 });
  });
});

describe('getMigrationStatus', () => {
  it('is pending without an entry and treats an unreadable store as absent', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    window.localStorage.setItem(LEGACY_STORE_KEY, '{roto');
    fake.current!.answer({ data: null }, { count: 1 }, { count: 0 }, { count: 0 });
    expect(await getMigrationStatus()).toEqual({
      module: 'supplies',
      status: 'pending',
      localAvailable: false,
      localCounts: { shelves: 0, supplies: 0, movements: 0 },
      cloudCounts: { shelves: 1, supplies: 0, movements: 0 },
    });
    expect(console.error).toHaveBeenCalledWith(
      'No se pudo parsear la bodega local:',
      expect.any(SyntaxError),
    );
    const [count] = requests('supply_shelves');
    expect(callsOf(count, 'select')).toEqual([['id', { count: 'exact', head: true }]]);
  });
});
