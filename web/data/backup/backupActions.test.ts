// The export action's outcome texts and the import's replies, with the database and the save
// replaced by stand-ins; the real round trip runs against the local cloud in its own suite.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

process.env.TZ = 'America/Caracas';

const fake = vi.hoisted(() => ({
  session: { user: { id: 'u1' } } as unknown,
  rpc: vi.fn(),
  readError: null as unknown,
  save: vi.fn(),
}));

vi.mock('@/core/supabase', () => {
  const query = () => {
    const chain: Record<string, unknown> = {};
    for (const method of ['select', 'eq', 'order', 'range']) chain[method] = () => chain;
    chain.then = (resolve: (v: unknown) => unknown) => resolve({ data: [], error: fake.readError });
    return chain;
  };
  return {
    supabase: {
      from: query,
      rpc: (...args: unknown[]) => fake.rpc(...args),
      auth: { getSession: async () => ({ data: { session: fake.session } }) },
    },
  };
});
vi.mock('@/platform/bridge', async (original) => ({
  ...(await original<typeof import('@/platform/bridge')>()),
  saveFile: (...args: unknown[]) => fake.save(...args),
}));

import { writeActiveHaciendaId } from '@/core/serviceContext';
import { backupFileName, exportBackup } from './exportBackup';
import {
  EMPTY_IMPORT_STATS,
  importBackup,
  MISSING_IMPORT_FUNCTION,
  PAYLOAD_TOO_LARGE,
  TOO_DEEP,
} from './importBackup';

beforeEach(() => {
  fake.session = { user: { id: 'u1' } };
  fake.readError = null;
  fake.rpc.mockReset();
  fake.save.mockReset();
  writeActiveHaciendaId('u1', 'farm-1');
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe('export action', () => {
  it("names the file by the farm's date: 23:30 on 31 December in Caracas is still 31 December", () => {
    const local = new Date(2025, 11, 31, 23, 30);
    expect(local.toISOString().slice(0, 10)).toBe('2026-01-01');
    expect(backupFileName(local)).toBe('corralixcloud_backup_2025-12-31.json');
  });

  it('saves the JSON bytes and reports the file name', async () => {
    fake.save.mockResolvedValue('Archivo descargado');
    const now = new Date('2026-02-03T10:00:00.000Z');
    expect(await exportBackup(() => now)).toBe('✅ Backup descargado: corralixcloud_backup_2026-02-03.json');
    const [name, bytes, type] = fake.save.mock.calls[0];
    expect([name, type]).toEqual(['corralixcloud_backup_2026-02-03.json', 'application/json']);
    const doc = JSON.parse(new TextDecoder().decode(bytes as Uint8Array));
    expect(Object.keys(doc)).toHaveLength(29);
    expect(doc.export_date).toBe('2026-02-03T10:00:00.000Z');
  });

  it.each([
    [
      'a cancelled save',
      () => fake.save.mockRejectedValue(new Error('El usuario cancelo la operacion')),
      '❌ Error al exportar',
    ],
    [
      'nobody signed in',
      () => (fake.session = null),
      '❌ Error: Tu sesión terminó. Vuelve a iniciar sesión y repite lo que estabas haciendo.',
    ],
    [
      'no active farm',
      () => localStorage.clear(),
      '❌ Error: No hay una hacienda activa. Elige una hacienda y vuelve a intentar.',
    ],
  ])('%s', async (_name, arrange, outcome) => {
    arrange();
    expect(await exportBackup()).toBe(outcome);
    if (!outcome.includes('al exportar')) expect(fake.save).not.toHaveBeenCalled();
  });

  it('a refused read names the unread tables and saves no file', async () => {
    fake.readError = { code: '42501', message: 'permission denied' };
    const outcome = await exportBackup();
    expect(outcome).toMatch(
      /^❌ Error: No se pudieron leer las tablas sales, treatments, inventory_movements, .*milk_weighing_records\. /,
    );
    expect(fake.save).not.toHaveBeenCalled();
  });
});

describe('import', () => {
  const reply = (data: unknown, error: unknown = null) => ({ data, error });

  it('sends the normalised payload and sums the counts with the calendar entries', async () => {
    fake.rpc
      .mockResolvedValueOnce(reply({ sales: 2, treatments: '3', loans: 9, hacienda_id: 'farm-9' }))
      .mockResolvedValueOnce(reply(4));
    const result = await importBackup(JSON.stringify({ sales: [{}, {}] }));
    expect(result).toEqual({
      success: true,
      message: '✅ Importación completada (transaccional): 9 registros migrados',
      stats: { ...EMPTY_IMPORT_STATS, sales: 2, treatments: 3, calendar_entries: 4 },
    });
    const [name, args] = fake.rpc.mock.calls[0];
    expect(name).toBe('import_backup_bundle');
    expect(args.overwrite_existing).toBe(false);
    expect(args.backup_payload.sales).toHaveLength(2);
    expect(fake.rpc.mock.calls[1]).toEqual([
      'import_backup_calendar_entries_for_user',
      { backup_payload: args.backup_payload, p_hacienda_id: 'farm-9' },
    ]);
  });

  it.each([
    ['no farm id in the reply', [reply({ sales: 1 })], '1 registros migrados', 1],
    [
      'a failed calendar call',
      [reply({ sales: 1, hacienda_id: 'f' }), reply(null, { message: 'x' })],
      '1 registros',
      2,
    ],
    [
      'a calendar reply that is no number',
      [reply({ sales: 1, hacienda_id: 'f' }), reply('3')],
      '1 registros',
      2,
    ],
  ])('%s leaves the calendar out', async (_name, replies, message, calls) => {
    for (const r of replies) fake.rpc.mockResolvedValueOnce(r);
    const result = await importBackup('{}');
    expect(result.success).toBe(true);
    expect(result.message).toContain(message);
    expect(fake.rpc).toHaveBeenCalledTimes(calls);
  });

  it.each([
    [
      'PGRST202 naming the function',
      {
        code: 'PGRST202',
        message:
          'Could not find the function public.import_backup_bundle(backup_payload, overwrite_existing) in the schema cache',
      },
      MISSING_IMPORT_FUNCTION,
    ],
    [
      'the database saying it does not exist',
      { message: 'function public.import_backup_bundle(jsonb, boolean) does not exist' },
      MISSING_IMPORT_FUNCTION,
    ],
    [
      'PGRST202 naming another function',
      { code: 'PGRST202', message: 'Could not find the function public.other' },
      '❌ Error transaccional: Could not find the function public.other',
    ],
    [
      'an error without message',
      { code: 'P0001' },
      '❌ Error transaccional: Error desconocido en importación',
    ],
  ])('%s', async (_name, error, message) => {
    fake.rpc.mockResolvedValueOnce(reply(null, error));
    expect(await importBackup('{}')).toEqual({ success: false, message, stats: EMPTY_IMPORT_STATS });
    expect(fake.rpc).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['not JSON', '{sales', /^❌ Error: .*JSON/],
    ['JSON null', 'null', /^❌ Error: El archivo no contiene un respaldo/],
    [
      'a null record',
      '{"sales":[null]}',
      /^❌ Error: El respaldo tiene un elemento vacío \(null\) en «sales», posición 1\.$/,
    ],
  ])('%s: nothing is sent', async (_name, text, message) => {
    const result = await importBackup(text);
    expect(result.success).toBe(false);
    expect(result.message).toMatch(message);
    expect(result.stats).toEqual(EMPTY_IMPORT_STATS);
    expect(fake.rpc).not.toHaveBeenCalled();
  });

  it('an oversized body refused by the gateway gets a Spanish message', async () => {
    fake.rpc.mockResolvedValueOnce({
      data: null,
      error: { message: 'The request body is larger than 128 MiB.' },
      status: 413,
    });
    expect((await importBackup('{}')).message).toBe(`❌ Error transaccional: ${PAYLOAD_TOO_LARGE}`);
  });

  it('a document nested too deep to send is refused in Spanish', async () => {
    const deep = '['.repeat(200_000) + ']'.repeat(200_000);
    fake.rpc.mockImplementationOnce(async (_name: string, args: unknown) => JSON.stringify(args));
    const result = await importBackup(`{"sales":[{"tasa_bcv":${deep}}]}`);
    expect(result).toEqual({ success: false, message: `❌ Error: ${TOO_DEEP}`, stats: EMPTY_IMPORT_STATS });
  });

  it('nobody signed in: nothing is sent', async () => {
    fake.session = null;
    expect((await importBackup('{}')).message).toBe(
      '❌ Error: Tu sesión terminó. Vuelve a iniciar sesión y repite lo que estabas haciendo.',
    );
    expect(fake.rpc).not.toHaveBeenCalled();
  });
});
