import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, expect, it, vi } from 'vitest';
import { HaciendaContext, type HaciendaContextValue } from '@/core/hacienda/haciendaContext';

const fakes = vi.hoisted(() => ({
  cleanup: vi.fn(),
  importText: vi.fn(),
  clearAnimals: vi.fn(),
}));
vi.mock('@/core/animals/animalService', () => ({ clearAnimalCache: fakes.clearAnimals }));
vi.mock('./cleanup/cleanupService', () => ({ cleanupAllDuplicates: fakes.cleanup }));
vi.mock('./backupTools', () => ({ importBackupText: fakes.importText, downloadBackup: vi.fn() }));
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

beforeEach(() => vi.clearAllMocks());

const table = (removed: number[]) =>
  removed.map((n, i) => ({ table: `t${i}`, initial: n, removed: n, remaining: 0 }));

it('a declined confirmation shows nothing and mounts nothing again', async () => {
  const { unmount } = mount(false);
  fireEvent.click(screen.getByRole('button', { name: '🧹 Eliminar Duplicados' }));
  await waitFor(() => expect(confirmCalls).toHaveBeenCalledTimes(1));
  expect(confirmCalls.mock.calls[0][0]).toMatchObject({ title: 'Eliminar Duplicados', type: 'danger' });
  // Whatever the panel would load after a refusal has had its chance to arrive.
  await vi.dynamicImportSettled();
  expect(fakes.cleanup).not.toHaveBeenCalled();
  expect([showSuccess.mock.calls, showError.mock.calls, bump.mock.calls]).toEqual([[], [], []]);
  expect(document.querySelector('[data-testid="cleanup-notice"]')).toBeNull();
  unmount();
  expect(bump).not.toHaveBeenCalled();
});

it.each([
  [
    'finding nothing',
    async () => table([0, 0, 0, 0, 0, 0]),
    ['Limpieza completada. Total eliminados: 0'],
    [],
  ],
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
  fakes.importText.mockResolvedValue({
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
  expect(fakes.importText).toHaveBeenNthCalledWith(2, '{"schema":"normalized-v2"}');
  const result = screen.getByTestId('import-result');
  expect(result.textContent).toBe(
    '✅ Importado\n\n📊 Detalles:\n• Ventas: 2 agregados, 1 ya estaban, 0 rechazados',
  );
  expect(result.dataset.ok).toBe('true');
});

it('a failed import shows the importer message in the danger style and calls nothing', async () => {
  fakes.importText.mockResolvedValue({ success: false, message: '❌ Archivo inválido', stats: {} });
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
  fakes.importText.mockResolvedValue({ success, message: success ? '✅ Importado' : '❌ No', stats: {} });
  const { unmount } = mount(true);
  fireEvent.change(screen.getByTestId('import-file'), { target: { files: [new File(['{}'], 'r.json')] } });
  await screen.findByTestId('import-result');
  expect(bump).not.toHaveBeenCalled();
  expect(fakes.clearAnimals).toHaveBeenCalledTimes(bumps);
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
