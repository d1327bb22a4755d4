import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';

vi.mock('@/core/supabase', () => ({ supabase: {} }));
const store = vi.hoisted(() => ({
  load: vi.fn(),
  save: vi.fn(),
}));
vi.mock('./sheetsConfig', async (original) => ({
  ...(await original<typeof import('./sheetsConfig')>()),
  loadSheetsConfig: store.load,
  saveSheetsConfig: store.save,
}));
vi.mock('./sheetsSync', async (original) => {
  const real = await original<typeof import('./sheetsSync')>();
  const empty = async () => [];
  return {
    ...real,
    runSheetsSync: (config: Parameters<typeof real.runSheetsSync>[0], onStep: (s: string) => void) =>
      real.runSheetsSync(config, onStep, {
        ...real.defaultSyncDeps,
        loadSales: empty,
        loadPersonnel: empty,
        loadTreatments: empty,
        loadInventory: empty,
        loadBirths: empty,
        loadPayroll: empty,
        loadLoans: empty,
      }),
  };
});

const { GoogleSheetsSection } = await import('./GoogleSheetsSection');
const { DEFAULT_SHEETS_CONFIG } = await import('./sheetsConfig');

const stored = { ...DEFAULT_SHEETS_CONFIG, enabled: true, spreadsheetId: 'abc123' };
const runButton = () => screen.getByRole('button', { name: /Respaldo Completo|Procesando/ });

afterEach(() => {
  delete (window as unknown as Record<string, unknown>).__CORRALIX_IPC__;
  vi.clearAllMocks();
});

it('a settings row that could not be read shows the error and can never be saved over', async () => {
  store.load.mockRejectedValue({ code: '500', message: 'connection reset' });
  render(<GoogleSheetsSection />);
  // What the database said stays in the log; the person reads what to do.
  const alert = (await screen.findByRole('alert')).textContent;
  expect(alert).toContain('Vuelve a intentarlo');
  expect(alert).not.toContain('connection reset');
  const save = screen.getByRole('button', { name: 'Guardar Configuración' }) as HTMLButtonElement;
  expect(save.disabled).toBe(true);
  fireEvent.click(save);
  expect(store.save).not.toHaveBeenCalled();
});

it('outside the desktop application the run is disabled with a note, never "✅ null"', async () => {
  store.load.mockResolvedValue(stored);
  render(<GoogleSheetsSection />);
  await waitFor(() =>
    expect((screen.getByLabelText('Spreadsheet URL o ID') as HTMLInputElement).value).toBe('abc123'),
  );
  expect((runButton() as HTMLButtonElement).disabled).toBe(true);
  expect(screen.getByTestId('sheets-desktop-only').textContent).toContain('aplicación de escritorio');
});

it('in the desktop shell a host rejection shows as the error line', async () => {
  const invoke = vi.fn(async (command: string) => {
    if (command === 'override_local_data')
      throw 'invalid args `treatments` for command `override_local_data`: missing key lote';
    return 'nunca';
  });
  (window as unknown as Record<string, unknown>).__CORRALIX_IPC__ = { invoke };
  store.load.mockResolvedValue(stored);
  render(<GoogleSheetsSection />);
  await waitFor(() => expect((runButton() as HTMLButtonElement).disabled).toBe(false));
  fireEvent.click(runButton());
  await waitFor(() =>
    expect(screen.getByTestId('sheets-run-status').textContent).toBe(
      '❌ Error: invalid args `treatments` for command `override_local_data`: missing key lote',
    ),
  );
  expect(invoke).toHaveBeenCalledTimes(1);
  expect(screen.queryByTestId('sheets-desktop-only')).toBeNull();
});

it('a save shows the stored form: bare id and default names', async () => {
  store.load.mockResolvedValue(DEFAULT_SHEETS_CONFIG);
  store.save.mockImplementation(async (c: typeof stored) => ({
    ...c,
    sheetFinanzas: c.sheetFinanzas.trim() || 'Finanzas',
  }));
  render(<GoogleSheetsSection />);
  const id = screen.getByLabelText('Spreadsheet URL o ID') as HTMLInputElement;
  await waitFor(() =>
    expect(
      (screen.getByRole('button', { name: 'Guardar Configuración' }) as HTMLButtonElement).disabled,
    ).toBe(false),
  );
  fireEvent.change(id, { target: { value: 'https://docs.google.com/spreadsheets/d/XyZ_9/edit#gid=0' } });
  fireEvent.change(screen.getByLabelText('Pestaña Finanzas'), { target: { value: '  ' } });
  fireEvent.click(screen.getByRole('button', { name: 'Guardar Configuración' }));
  expect((await screen.findByTestId('sheets-save-status')).textContent).toBe(
    '✅ Configuración de Google Sheets guardada.',
  );
  expect(store.save).toHaveBeenCalledWith(
    expect.objectContaining({ spreadsheetId: 'XyZ_9', sheetFinanzas: '  ' }),
  );
  expect(id.value).toBe('XyZ_9');
  expect((screen.getByLabelText('Pestaña Finanzas') as HTMLInputElement).value).toBe('Finanzas');
});
