import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { compareVersions } from './compareVersions';
import { UpdateNotifier } from './UpdateNotifier';
import { UpdatePanel } from './UpdatePanel';

const offer = {
  status: 'available',
  current_version: '2.7.7',
  version: '2.8.0',
  channel: 'stable',
  notes: '  Mejoras de estabilidad.\nMenos memoria.  ',
  published_at: null,
  critical: false,
  download_url: 'https://releases.test/pkg',
  metadata_url: 'https://releases.test/latest.json',
  error: null,
};
const runtime = { version: '2.7.7', platform: 'linux', updater_supported: true, updater_configured: true };

type Handler = (e: { payload: unknown }) => void;
function installShell(answers: Record<string, () => unknown>) {
  const listeners = new Set<Handler>();
  const closeHooks = new Set<(e: { preventDefault(): void }) => void>();
  const invoke = vi.fn(async (cmd: string) => {
    const answer = answers[cmd];
    if (!answer) throw `Command ${cmd} not found`;
    return answer();
  });
  const ipc = {
    invoke,
    shell: {
      event: {
        listen: async (_name: string, handler: Handler) => {
          listeners.add(handler);
          return async () => void listeners.delete(handler);
        },
      },
      window: {
        onCloseRequested: async (handler: (e: { preventDefault(): void }) => void) => {
          closeHooks.add(handler);
          return () => void closeHooks.delete(handler);
        },
      },
    },
  };
  Object.defineProperty(window, '__CORRALIX_IPC__', { value: ipc, configurable: true });
  const emit = (payload: unknown) => act(() => listeners.forEach((l) => l({ payload })));
  const requestClose = () => {
    let cancelled = false;
    closeHooks.forEach((h) => h({ preventDefault: () => (cancelled = true) }));
    return { cancelled, hooked: closeHooks.size > 0 };
  };
  return { invoke, emit, requestClose, listeners };
}

const deferred = <T,>() => {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
};

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  delete (window as unknown as Record<string, unknown>).__CORRALIX_IPC__;
  vi.restoreAllMocks();
});

describe('compareVersions', () => {
  it.each([
    ['1.10.0', '1.9', 1],
    ['1.9', '1.10.0', -1],
    ['1.0', '1.0.0', 0],
    ['2.x', '2.0', 0],
    ['2.7.7', '2.8.0', -1],
    ['3.0.0-beta', '2.99', 1],
    ['', '0', 0],
  ])('%s against %s is %d', (a, b, expected) => {
    expect(compareVersions(a, b)).toBe(expected);
  });
});

describe('UpdateNotifier', () => {
  it('downloads with progress, then installs on the first close and lets a second one through', async () => {
    const download = deferred<unknown>();
    const install = deferred<unknown>();
    const shell = installShell({
      get_runtime_info: () => runtime,
      check_for_app_update: () => offer,
      download_app_update: () => download.promise,
      install_app_update: () => install.promise,
    });
    render(<UpdateNotifier />);
    await screen.findByText('Corralix 2.8.0 esta disponible para instalar.');
    fireEvent.click(screen.getByRole('button', { name: 'Actualizar' }));
    await vi.waitFor(() => expect(shell.listeners.size).toBe(1));
    fireEvent.click(screen.getByRole('button', { name: 'Actualizar' }));
    expect(shell.invoke.mock.calls.filter(([c]) => c === 'download_app_update')).toHaveLength(1);
    shell.emit({ event: 'started', content_length: null, downloaded_bytes: 0 });
    expect(screen.getByTestId('update-progress').textContent).toBe('Descargando en segundo plano...');
    shell.emit({ event: 'progress', chunk_length: 10, content_length: 400, downloaded_bytes: 150 });
    expect(screen.getByTestId('update-progress').textContent).toBe('38% descargado');
    // Nothing may close the dialog while the package comes down.
    fireEvent.click(screen.getByLabelText('Cerrar modal de actualizacion'));
    expect(screen.getByRole('dialog')).toBeTruthy();

    await act(async () => download.resolve({ ...offer, status: 'ready_to_install' }));
    expect(shell.listeners.size).toBe(0);
    await screen.findByText('Corralix 2.8.0 se aplicara al cerrar la app.');
    await vi.waitFor(() => expect(shell.requestClose().hooked).toBe(true));
    // The close hook installs once the desktop bridge has loaded.
    await vi.waitFor(() => expect(shell.invoke).toHaveBeenLastCalledWith('install_app_update', {}));
    expect(shell.requestClose()).toEqual({ cancelled: false, hooked: true });
    expect(shell.invoke.mock.calls.filter(([c]) => c === 'install_app_update')).toHaveLength(1);
  });

  it('after an install on close fails, says so and the next close is an ordinary one', async () => {
    const shell = installShell({
      get_runtime_info: () => runtime,
      check_for_app_update: () => offer,
      download_app_update: () => ({ ...offer, status: 'ready_to_install' }),
      install_app_update: () => Promise.reject('La actualizacion aun no ha sido descargada'),
    });
    render(<UpdateNotifier />);
    fireEvent.click(await screen.findByRole('button', { name: 'Actualizar' }));
    await screen.findByText('Corralix 2.8.0 se aplicara al cerrar la app.');
    await vi.waitFor(() => expect(shell.requestClose().cancelled).toBe(true));
    await screen.findAllByText('No se pudo instalar la actualizacion.');
    await act(async () => {});
    expect(shell.requestClose()).toEqual({ cancelled: false, hooked: false });
  });

  it('"Mas tarde" remembers the version, which is then not offered again', async () => {
    installShell({ get_runtime_info: () => runtime, check_for_app_update: () => offer });
    const { unmount } = render(<UpdateNotifier />);
    fireEvent.click(await screen.findByRole('button', { name: 'Ver detalles' }));
    expect(screen.getByText('Notas').nextElementSibling?.textContent).toBe(
      'Mejoras de estabilidad.\nMenos memoria.',
    );
    fireEvent.click(screen.getByRole('button', { name: 'Mas tarde' }));
    expect(localStorage.getItem('app-update-dismissed-version')).toBe('2.8.0');
    expect(screen.queryByTestId('update-notice')).toBeNull();
    unmount();
    const again = render(<UpdateNotifier />);
    await act(async () => new Promise((r) => setTimeout(r, 20)));
    expect(again.container.innerHTML).toBe('');
  });

  it('shows the failed download and offers to retry', async () => {
    installShell({
      get_runtime_info: () => runtime,
      check_for_app_update: () => offer,
      download_app_update: () => Promise.reject('error de red'),
    });
    render(<UpdateNotifier />);
    fireEvent.click(await screen.findByRole('button', { name: 'Actualizar' }));
    await screen.findByRole('button', { name: 'Reintentar' });
    expect(screen.getByTestId('update-message').textContent).toBe('No se pudo descargar la actualizacion.');
  });
});

describe('UpdatePanel', () => {
  it.each([
    [
      'the host found nothing newer',
      { ...offer, status: 'up_to_date', version: null },
      'Estás al día — última versión instalada.',
    ],
    [
      'the host could not check',
      { ...offer, status: 'failed', version: null, error: 'sin red' },
      'No se pudo verificar. Intenta más tarde.',
    ],
    ['the check command failed', new Error('boom'), 'No se pudo verificar. Intenta más tarde.'],
    ['a release was found', offer, 'Disponible: v2.8.0'],
  ])('when %s it reads as such', async (_, answer, expected) => {
    installShell({
      get_runtime_info: () => runtime,
      check_for_app_update: () => (answer instanceof Error ? Promise.reject(answer.message) : answer),
    });
    render(<UpdatePanel onClose={() => {}} />);
    expect(screen.getByText('Pulsa para comprobar nuevas versiones.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Buscar actualizaciones' }));
    expect(await screen.findByText(expected)).toBeTruthy();
  });

  it('"Actualizar" forgets the put-off version and closes the settings', async () => {
    localStorage.setItem('app-update-dismissed-version', '2.8.0');
    installShell({ get_runtime_info: () => runtime, check_for_app_update: () => offer });
    const onClose = vi.fn();
    render(<UpdatePanel onClose={onClose} />);
    fireEvent.click(screen.getByRole('button', { name: 'Buscar actualizaciones' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Actualizar' }));
    expect(localStorage.getItem('app-update-dismissed-version')).toBeNull();
    expect(onClose).toHaveBeenCalled();
  });

  it('outside the desktop it says so and cannot check; the notifier shows nothing', async () => {
    render(<UpdatePanel onClose={() => {}} />);
    expect(screen.getByText('Auto-updater solo disponible en la app de escritorio.')).toBeTruthy();
    expect(
      (screen.getByRole('button', { name: 'Buscar actualizaciones' }) as HTMLButtonElement).disabled,
    ).toBe(true);
    const notifier = render(<UpdateNotifier />);
    await act(async () => new Promise((r) => setTimeout(r, 20)));
    expect(notifier.container.innerHTML).toBe('');
  });
});
