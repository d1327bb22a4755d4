// The export action's outcome texts and the import's replies, with the database and the save
// replaced by stand-ins; the real round trip runs against the local cloud in its own suite.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

process.env.TZ = 'America/Caracas';

const fake = vi.hoisted(() => ({
  session: { user: { id: 'u1' } } as unknown,
  rpc: vi.fn(),
  readError: null as unknown,
  save: vi.fn(),
  written: [] as string[],
  opened: vi.fn(),
}));

vi.mock('@/core/supabase', () => {
  const query = () => {
    const chain: Record<string, unknown> = {};
    for (const method of ['select', 'eq', 'order', 'range', 'gt', 'limit']) chain[method] = () => chain;
    chain.then = (resolve: (v: unknown) => unknown) => resolve({ data: [], count: 0, error: fake.readError });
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
  openFileWriter: async (...args: unknown[]) => {
    await fake.opened(...args);
    return {
      write: async (text: string) => void fake.written.push(text),
      close: async () => 'Archivo descargado',
      abort: async () => void (fake.written = []),
    };
  },
}));

import { writeActiveHaciendaId } from '@/core/serviceContext';
import { backupFileName, exportBackup } from './exportBackup';
import {
  EMPTY_IMPORT_STATS,
  importBackup,
  MISSING_IMPORT_FUNCTION,
  NOT_A_BACKUP,
  NOT_JSON,
  PAYLOAD_TOO_LARGE,
  TOO_DEEP,
  unknownSchema,
} from './importBackup';

beforeEach(() => {
  fake.session = { user: { id: 'u1' } };
  fake.readError = null;
  fake.rpc.mockReset();
  fake.save.mockReset();
  fake.opened.mockReset();
  fake.written = [];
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

  it('writes the JSON into the file and reports the file name', async () => {
    const now = new Date('2026-02-03T10:00:00.000Z');
    expect(await exportBackup(() => now)).toBe('✅ Backup descargado: corralixcloud_backup_2026-02-03.json');
    expect(fake.opened).toHaveBeenCalledWith('corralixcloud_backup_2026-02-03.json', 'application/json');
    const doc = JSON.parse(fake.written.join(''));
    expect(Object.keys(doc)).toHaveLength(49);
    expect(doc.export_date).toBe('2026-02-03T10:00:00.000Z');
  });

  it.each([
    [
      'a cancelled save',
      () => fake.opened.mockRejectedValue(new Error('El usuario cancelo la operacion')),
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
    if (!outcome.includes('al exportar')) expect(fake.opened).not.toHaveBeenCalled();
  });

  it('a refused read names the unread tables and saves no file', async () => {
    fake.readError = { code: '42501', message: 'permission denied' };
    const outcome = await exportBackup();
    expect(outcome).toMatch(
      /^❌ Error: No se pudieron leer las tablas sales, treatments, inventory_movements, .*milk_weighing_records, lotes, animals, .*reproduction_config, ceba_categories, report_presets, module_feature_flags\. /,
    );
    expect(fake.opened).not.toHaveBeenCalled();
  });
});

describe('import', () => {
  const reply = (data: unknown, error: unknown = null) => ({ data, error });

  it('sends the normalised payload in one call and reads the per-list outcome', async () => {
    fake.rpc.mockResolvedValueOnce(
      reply({
        sales: 1,
        treatments: '3',
        hacienda_id: 'farm-9',
        lists: {
          sales: { added: 1, skipped: 1, refused: 0 },
          calendar_entries: { added: 4, skipped: 0, refused: 0 },
          animals: { added: 2, skipped: 0, refused: 1, reasons: ['registro 3: La madre indicada no existe'] },
        },
      }),
    );
    const result = await importBackup(JSON.stringify({ sales: [{}, {}] }));
    expect(result.success).toBe(true);
    expect(result.message).toBe(
      '✅ Importación completada: 7 registros agregados, 1 ya estaban, 1 rechazados',
    );
    expect(result.stats).toEqual({ ...EMPTY_IMPORT_STATS, sales: 1, treatments: 3, calendar_entries: 4 });
    expect(result.lists?.animals).toMatchObject({
      refused: 1,
      reasons: ['registro 3: La madre indicada no existe'],
    });
    expect(fake.rpc).toHaveBeenCalledTimes(1);
    const [name, args] = fake.rpc.mock.calls[0];
    expect(name).toBe('import_backup_bundle');
    expect(args.overwrite_existing).toBe(false);
    expect(args.backup_payload.sales).toHaveLength(2);
  });

  it.each([
    ['no object', '[1, 2]', `❌ Error: ${NOT_A_BACKUP}`],
    ['no known list', '{"hola": 1}', `❌ Error: ${NOT_A_BACKUP}`],
    ['an empty object', '{}', `❌ Error: ${NOT_A_BACKUP}`],
    ['an unknown schema', '{"schema": "otro", "sales": []}', `❌ Error: ${unknownSchema('otro')}`],
    ['a truncated file', '{"sales": [{"litros": 1', `❌ Error: ${NOT_JSON}`],
  ])('%s is refused and nothing is sent', async (_name, text, message) => {
    expect(await importBackup(text)).toEqual({ success: false, message, stats: EMPTY_IMPORT_STATS });
    expect(fake.rpc).not.toHaveBeenCalled();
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
    expect(await importBackup('{"sales": []}')).toEqual({
      success: false,
      message,
      stats: EMPTY_IMPORT_STATS,
    });
    expect(fake.rpc).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['not JSON', '{sales', /^❌ Error: El archivo está dañado o incompleto/],
    ['JSON null', 'null', /^❌ Error: El archivo no es un respaldo de Corralix/],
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
    expect((await importBackup('{"sales": []}')).message).toBe(
      `❌ Error transaccional: ${PAYLOAD_TOO_LARGE}`,
    );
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
