import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, expect, it, vi } from 'vitest';
import { HaciendaContext, type HaciendaContextValue } from '@/core/hacienda/haciendaContext';

const fakes = vi.hoisted(() => ({
  preview: vi.fn(),
  cleanup: vi.fn(),
  importFile: vi.fn(),
  download: vi.fn(),
  dropCaches: vi.fn(),
  user: null as { id: string } | null,
  hasDemo: false,
  rowsLeft: vi.fn(),
  removeDemo: vi.fn(),
}));
vi.mock('@/core/farmDataCaches', () => ({ dropFarmDataCaches: fakes.dropCaches }));
vi.mock('@/access/auth', () => ({ useAuth: () => ({ user: fakes.user }) }));
vi.mock('@/demo', () => ({
  hasDemoData: () => fakes.hasDemo,
  demoRowsLeft: fakes.rowsLeft,
  removeDemoData: fakes.removeDemo,
  demoRemovalText: (r: { removed: number }) => `quitados ${r.removed}`,
}));
vi.mock('./cleanup/cleanupService', () => ({
  previewDuplicateCleanup: fakes.preview,
  cleanupAllDuplicates: fakes.cleanup,
  cleanupPreviewText: (plan: { total: number }) => `Se eliminarán ${plan.total}`,
}));
vi.mock('./backupTools', () => ({ importBackupFile: fakes.importFile, downloadBackup: fakes.download }));
vi.mock('./sheets/GoogleSheetsSection', () => ({ GoogleSheetsSection: () => <p>hoja</p> }));

const { DataManagementPanel } = await import('./DataManagementPanel');

const bump = vi.fn();
const showSuccess = vi.fn();
const showError = vi.fn();

const confirmCalls = vi.fn();

function mount(confirmAnswer: boolean, onDataImported?: () => void) {
  return render(
    <HaciendaContext.Provider value={{ bumpHaciendaVersion: bump } as unknown as HaciendaContextValue}>
      <DataManagementPanel
        confirm={async (request) => {
          confirmCalls(request);
          return confirmAnswer;
        }}
        showSuccess={showSuccess}
        showError={showError}
        onDataImported={onDataImported}
      />
    </HaciendaContext.Provider>,
  );
}

beforeEach(() => {
  vi.clearAllMocks();
  fakes.user = null;
  fakes.hasDemo = false;
  fakes.preview.mockResolvedValue(plan);
});

const table = (removed: number[]) =>
  removed.map((n, i) => ({ table: `t${i}`, initial: n, removed: n, remaining: 0 }));
const plan = { farmId: 'f1', tables: [{ ...table([6])[0], ids: ['a', 'b'] }], total: 6 };

it('a declined confirmation shows the count and deletes nothing', async () => {
  const { unmount } = mount(false);
  fireEvent.click(screen.getByRole('button', { name: '🧹 Eliminar Duplicados' }));
  await waitFor(() => expect(confirmCalls).toHaveBeenCalledTimes(1));
  expect(confirmCalls.mock.calls[0][0]).toMatchObject({
    title: 'Eliminar Duplicados',
    message: 'Se eliminarán 6',
    confirmText: 'Eliminar 6',
    type: 'danger',
  });
  expect(fakes.cleanup).not.toHaveBeenCalled();
  expect([showSuccess.mock.calls, showError.mock.calls, fakes.dropCaches.mock.calls]).toEqual([[], [], []]);
  expect(document.querySelector('[data-testid="cleanup-notice"]')).toBeNull();
  unmount();
  expect(bump).not.toHaveBeenCalled();
});

it('a preview that finds no copies says so without asking or deleting', async () => {
  fakes.preview.mockResolvedValue({ farmId: 'f1', tables: table([0, 0]), total: 0 });
  const { unmount } = mount(true);
  fireEvent.click(screen.getByRole('button', { name: '🧹 Eliminar Duplicados' }));
  expect((await screen.findByTestId('cleanup-result')).textContent).toBe(
    '✅ No hay duplicados: ningún registro se repite exactamente.',
  );
  expect([confirmCalls.mock.calls, fakes.cleanup.mock.calls, fakes.dropCaches.mock.calls]).toEqual([
    [],
    [],
    [],
  ]);
  unmount();
  expect(bump).not.toHaveBeenCalled();
});

it('a preview that fails shows why and asks nothing', async () => {
  fakes.preview.mockRejectedValue(new Error('No hay una hacienda activa.'));
  mount(true);
  fireEvent.click(screen.getByRole('button', { name: '🧹 Eliminar Duplicados' }));
  await waitFor(() => expect(showError).toHaveBeenCalledTimes(1));
  expect(confirmCalls).not.toHaveBeenCalled();
  expect(fakes.dropCaches).not.toHaveBeenCalled();
});

it.each([
  ['removing some', async () => table([2, 1, 0, 0, 3, 0]), ['Limpieza completada. Total eliminados: 6'], []],
  [
    'failing',
    async () => Promise.reject({ code: '42501', message: 'permission denied for table births' }),
    [],
    [
      'Error al limpiar duplicados: No tienes permiso para hacer esto. Vuelve a iniciar sesión o pide acceso al dueño de la finca.',
    ],
  ],
])(
  'a clean-up %s toasts its outcome, removes its notice and mounts the screens again once left',
  async (_n, run, ok, bad) => {
    let noticeSeen = false;
    fakes.cleanup.mockImplementation(async () => {
      noticeSeen =
        document.querySelector('[data-testid="cleanup-notice"]')?.textContent ===
        '🧹 Limpiando todas las tablas...';
      return run();
    });
    const { unmount } = mount(true);
    fireEvent.click(screen.getByRole('button', { name: '🧹 Eliminar Duplicados' }));
    await waitFor(() => expect(showSuccess.mock.calls.length + showError.mock.calls.length).toBe(1));
    // The delete is handed the plan the user confirmed, and every screen's cache goes after it.
    expect(fakes.cleanup).toHaveBeenCalledWith(plan);
    expect(fakes.dropCaches).toHaveBeenCalledTimes(1);
    expect(bump).not.toHaveBeenCalled();
    unmount();
    expect(bump).toHaveBeenCalledTimes(1);
    expect(noticeSeen).toBe(true);
    expect(document.querySelector('[data-testid="cleanup-notice"]')).toBeNull();
    expect(showSuccess.mock.calls.map((c) => c[0])).toEqual(ok);
    expect(showError.mock.calls.map((c) => c[0])).toEqual(bad);
  },
);

it('the same file imports twice; the details follow the message', async () => {
  fakes.importFile.mockResolvedValue({
    success: true,
    message: '✅ Importado',
    stats: { sales: 2 },
    lists: { sales: { added: 2, skipped: 1, refused: 0 } },
  });
  const imported = vi.fn();
  mount(true, imported);
  const chooser = screen.getByTestId('import-file') as HTMLInputElement;
  const file = new File(['{"schema":"normalized-v2"}'], 'respaldo.json', { type: 'application/json' });
  for (let round = 1; round <= 2; round++) {
    fireEvent.change(chooser, { target: { files: [file] } });
    await waitFor(() => expect(imported).toHaveBeenCalledTimes(round));
    await waitFor(() => expect(chooser.disabled).toBe(false));
    expect(chooser.value).toBe('');
  }
  expect(fakes.importFile).toHaveBeenNthCalledWith(2, file, expect.any(Function));
  const result = screen.getByTestId('import-result');
  expect(result.textContent).toBe(
    '✅ Importado\n\n📊 Detalles:\n• Ventas: 2 agregados, 1 ya estaban, 0 rechazados',
  );
  expect(result.dataset.ok).toBe('true');
});

it('shows each step of an import and of a download while it runs, and none once it ends', async () => {
  type Report = (progress: unknown) => void;
  const steps: Report[] = [];
  let finish: (value: unknown) => void = () => {};
  const running = (report: Report) =>
    new Promise((resolve) => {
      finish = resolve;
      steps.push(report);
    });
  fakes.importFile.mockImplementation((_file: File, report: Report) => running(report));
  fakes.download.mockImplementation((report: Report) => running(report));
  mount(true);

  fireEvent.change(screen.getByTestId('import-file'), { target: { files: [new File(['{}'], 'r.json')] } });
  await waitFor(() => expect(steps).toHaveLength(1));
  for (const [progress, text] of [
    [{ phase: 'uploading', share: 0.456 }, 'Subiendo el archivo… 45 %'],
    [{ phase: 'queued' }, 'En cola… otras importaciones del servidor van primero.'],
    [{ phase: 'applying' }, 'Aplicando… no cierres esta ventana hasta que termine.'],
  ] as const) {
    act(() => steps[0](progress));
    expect(screen.getByTestId('import-progress').textContent).toBe(text);
  }
  await act(async () => finish({ success: false, message: '❌ No', stats: {} }));
  expect(screen.queryByTestId('import-progress')).toBeNull();

  fireEvent.click(screen.getByRole('button', { name: 'Descargar Backup' }));
  await waitFor(() => expect(steps).toHaveLength(2));
  act(() => steps[1]({ rows: 2500, total: 10000 }));
  expect(screen.getByTestId('export-progress').textContent).toBe(
    'Exportando… 25 % (2500 de 10.000 registros)',
  );
  await act(async () => finish('✅ Backup descargado: x.json'));
  expect(screen.queryByTestId('export-progress')).toBeNull();
});

it('a failed import shows the importer message in the danger style and calls nothing', async () => {
  fakes.importFile.mockResolvedValue({ success: false, message: '❌ Archivo inválido', stats: {} });
  const imported = vi.fn();
  mount(true, imported);
  fireEvent.change(screen.getByTestId('import-file'), { target: { files: [new File(['x'], 'x.json')] } });
  const result = await screen.findByTestId('import-result');
  expect([result.textContent, result.dataset.ok]).toEqual(['❌ Archivo inválido', 'false']);
  expect(imported).not.toHaveBeenCalled();
});

it.each([
  ['a successful import', true, 1],
  ['a failed import', false, 0],
])('after %s the screens reload once the panel is left, not before', async (_n, success, bumps) => {
  fakes.importFile.mockResolvedValue({ success, message: success ? '✅ Importado' : '❌ No', stats: {} });
  const { unmount } = mount(true);
  fireEvent.change(screen.getByTestId('import-file'), { target: { files: [new File(['{}'], 'r.json')] } });
  await screen.findByTestId('import-result');
  expect(bump).not.toHaveBeenCalled();
  expect(fakes.dropCaches).toHaveBeenCalledTimes(bumps);
  unmount();
  expect(bump).toHaveBeenCalledTimes(bumps);
});

it('a clean-up still running when the panel is left mounts the screens again when it ends', async () => {
  let finish: (results: unknown) => void = () => {};
  fakes.cleanup.mockImplementation(() => new Promise((resolve) => (finish = resolve)));
  const { unmount } = mount(true);
  fireEvent.click(screen.getByRole('button', { name: '🧹 Eliminar Duplicados' }));
  await waitFor(() => expect(fakes.cleanup).toHaveBeenCalled());
  unmount();
  expect(bump).not.toHaveBeenCalled();
  finish(table([1]));
  await waitFor(() => expect(bump).toHaveBeenCalledTimes(1));
});

it('offers the demo removal with its count while the record exists, and names what it kept', async () => {
  fakes.user = { id: 'u1' };
  fakes.hasDemo = true;
  fakes.rowsLeft.mockResolvedValue(903);
  fakes.removeDemo.mockImplementation(async () => {
    fakes.hasDemo = false;
    return { removed: 900, keptAnimals: [{ code: 'BUF-001', display_name: 'Estrella' }], keptRows: 3 };
  });
  const { unmount } = mount(true);
  fireEvent.click(await screen.findByRole('button', { name: 'Limpiar datos de ejemplo (903)' }));
  expect((await screen.findByTestId('demo-result')).textContent).toBe('✅ quitados 900');
  expect(fakes.removeDemo).toHaveBeenCalledWith('u1');
  expect(confirmCalls.mock.calls[0][0]).toMatchObject({ title: 'Limpiar datos de ejemplo' });
  expect(screen.queryByRole('button', { name: /Limpiar datos de ejemplo/ })).toBeNull();
  unmount();
  expect(bump).toHaveBeenCalledTimes(1);
});

it('without a demo record there is no demo removal', async () => {
  fakes.user = { id: 'u1' };
  mount(true);
  await vi.dynamicImportSettled();
  expect(screen.queryByTestId('demo-data-section')).toBeNull();
  expect(fakes.rowsLeft).not.toHaveBeenCalled();
});
