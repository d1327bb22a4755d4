import { describe, expect, it, vi } from 'vitest';

vi.mock('@/core/supabase', () => ({ supabase: {} }));
const { runSheetsSync, SYNC_STEPS } = await import('./sheetsSync');
const { DEFAULT_SHEETS_CONFIG } = await import('./sheetsConfig');
type Deps = import('./sheetsSync').SyncDeps;

const ready = {
  ...DEFAULT_SHEETS_CONFIG,
  enabled: true,
  spreadsheetId: 'https://x/spreadsheets/d/abc_1/edit',
};

function fakeDeps(overrides: Partial<Deps> = {}) {
  const calls: [string, Record<string, unknown>][] = [];
  const deps: Deps = {
    loadSales: async () => [
      {
        id: 's1',
        fecha_inicio: '01/03/2024',
        fecha_cierre: '07/03/2024',
        litros: 10,
        tipo: 'vaca',
        precio_cop: 1,
        precio_usd: 2,
      },
    ],
    loadPersonnel: async () => [],
    loadTreatments: async () => [{ id: 't1', lote: null, cantidad: 3, diagnostico: 'x' }],
    loadInventory: async () => [],
    loadBirths: async () => [{ id: '', date: '02/03/2024' }],
    loadPayroll: async () => [],
    loadLoans: async () => [],
    invoke: async (command, args) => {
      calls.push([command, args]);
      return command === 'sync_all_to_sheets' ? 'Sincronización completada exitosamente' : null;
    },
    ...overrides,
  };
  return { deps, calls };
}

describe('runSheetsSync', () => {
  it('loads, hands the host the seven lists, then the config with trimmed names', async () => {
    const { deps, calls } = fakeDeps();
    const steps: string[] = [];
    const status = await runSheetsSync(
      { ...ready, sheetFinanzas: '  Ventas  ', sheetPersonal: '   ' },
      (s) => steps.push(s),
      deps,
    );
    expect(status).toBe('✅ Sincronización completada exitosamente');
    expect(steps).toEqual([SYNC_STEPS.loading, SYNC_STEPS.caching, SYNC_STEPS.sending]);
    expect(calls.map(([c]) => c)).toEqual(['override_local_data', 'sync_all_to_sheets']);
    const lists = calls[0][1];
    expect(Object.keys(lists)).toEqual([
      'sales',
      'personnel',
      'treatments',
      'inventory',
      'births',
      'payroll',
      'loans',
    ]);
    expect(lists.treatments).toEqual([expect.objectContaining({ lote: '', cantidad: 3, validacion: false })]);
    expect((lists.births as { id: string }[])[0].id).toMatch(/^birth_\d+$/);
    expect(calls[1][1].config).toMatchObject({
      enabled: true,
      spreadsheetId: 'abc_1',
      sheetFinanzas: 'Ventas',
      sheetPersonal: '',
    });
  });

  it.each([
    [
      'switched off',
      { ...ready, enabled: false },
      {},
      '❌ Error: Activa primero la integración de Google Sheets para este usuario.',
      0,
    ],
    [
      'no id',
      { ...ready, spreadsheetId: '   ' },
      {},
      '❌ Error: Configura un Spreadsheet ID o URL válido antes de sincronizar.',
      0,
    ],
    [
      'an id with a slash',
      { ...ready, spreadsheetId: 'a/../b' },
      {},
      /^❌ Error: El Spreadsheet ID solo puede tener/,
      0,
    ],
    [
      'a load fails',
      ready,
      { loadBirths: () => Promise.reject({ message: 'permission denied for table births' }) },
      '❌ Error: No tienes permiso para hacer esto. Vuelve a iniciar sesión o pide acceso al dueño de la finca.',
      0,
    ],
    [
      'the host rejects a list',
      ready,
      { invoke: () => Promise.reject('invalid args `treatments` for command `override_local_data`') },
      '❌ Error: invalid args `treatments` for command `override_local_data`',
      1,
    ],
    [
      'no desktop host answers',
      ready,
      { invoke: async () => null },
      '❌ Error: La exportación a Google Sheets necesita la aplicación de escritorio.',
      2,
    ],
  ])('%s', async (_name, config, overrides, expected, hostCalls) => {
    const { deps } = fakeDeps(overrides as Partial<Deps>);
    const invoke = vi.fn(deps.invoke);
    const status = await runSheetsSync(config, () => {}, { ...deps, invoke });
    if (typeof expected === 'string') expect(status).toBe(expected);
    else expect(status).toMatch(expected);
    expect(invoke).toHaveBeenCalledTimes(hostCalls);
  });
});
