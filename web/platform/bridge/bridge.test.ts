import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const webLoaded = vi.fn();
vi.mock('./webBridge', async (importOriginal) => {
  webLoaded();
  return importOriginal();
});
const desktopLoaded = vi.fn();
vi.mock('./desktopBridge', async (importOriginal) => {
  desktopLoaded();
  return importOriginal();
});

import { fetchRates, invokeDesktopCommand, openDesktopFileDialog, saveFile, saveRates } from './index';

function installShell(
  overrides: { savePath?: string | null; invoke?: (cmd: string, args: unknown) => unknown } = {},
) {
  const written: { path: string; bytes: Uint8Array }[] = [];
  const saveDialogs: unknown[] = [];
  const ipc = {
    invoke: vi.fn(async (cmd: string, args: unknown) => overrides.invoke?.(cmd, args)),
    shell: {
      dialog: {
        save: vi.fn(async (options: unknown) => {
          saveDialogs.push(options);
          return overrides.savePath === undefined ? '/home/u/x.pdf' : overrides.savePath;
        }),
        open: vi.fn(async () => null),
      },
      fs: {
        writeFile: vi.fn(async (path: string, bytes: Uint8Array) => {
          written.push({ path, bytes });
        }),
      },
    },
  };
  Object.defineProperty(window, '__CORRALIX_IPC__', { value: ipc, configurable: true });
  return { ipc, written, saveDialogs };
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  delete (window as unknown as Record<string, unknown>).__CORRALIX_IPC__;
});

describe('in a browser', () => {
  it('answers host-only calls with null without loading either side', async () => {
    expect(await invokeDesktopCommand('read_dxf_file', { path: '/x' })).toBeNull();
    expect(await openDesktopFileDialog(['dxf'])).toBeNull();
    expect(webLoaded).not.toHaveBeenCalled();
    expect(desktopLoaded).not.toHaveBeenCalled();
  });

  it('downloads a file through a link', async () => {
    const clicks: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push(this.download);
    });
    URL.createObjectURL = vi.fn(() => 'blob:x');
    URL.revokeObjectURL = vi.fn();
    expect(await saveFile('r_2024-03-05.csv', 'a,b', 'text/csv')).toBe('Archivo descargado');
    expect(clicks).toEqual(['r_2024-03-05.csv']);
    expect(document.querySelector('a[download]')).toBeNull();
    expect(desktopLoaded).not.toHaveBeenCalled();
  });
});

describe('on the desktop', () => {
  it('writes the decoded bytes of a data URL and the UTF-8 bytes of text where the dialog says', async () => {
    const { written, saveDialogs } = installShell();
    const pdf = 'data:application/pdf;base64,' + btoa('%PDF-1.3 x');
    expect(await saveFile('informe_2024-03-05.pdf', pdf, 'application/pdf')).toBe(
      'Guardado en: /home/u/x.pdf',
    );
    expect(new TextDecoder().decode(written[0].bytes)).toBe('%PDF-1.3 x');
    expect(saveDialogs[0]).toEqual({
      filters: [{ name: 'Archivo', extensions: ['pdf'] }],
      defaultPath: 'informe_2024-03-05.pdf',
    });
    await saveFile('notas', 'año ñ');
    expect(Array.from(written[1].bytes)).toEqual(Array.from(new TextEncoder().encode('año ñ')));
    expect(saveDialogs[1]).toMatchObject({ filters: [{ extensions: ['*'] }] });
  });

  it('fails with the cancel text when the dialog is cancelled, and on data it cannot save', async () => {
    const { written } = installShell({ savePath: null });
    await expect(saveFile('a.csv', 'x')).rejects.toThrow('El usuario cancelo la operacion');
    await expect(saveFile('a.csv', 42 as unknown as string)).rejects.toThrow('Formato de datos no soportado');
    expect(written).toEqual([]);
  });

  it("passes a host command's reply and error text through", async () => {
    installShell({
      invoke: (cmd) => {
        if (cmd === 'boom') throw 'DXF path is not a regular file';
        return { cmd };
      },
    });
    expect(await invokeDesktopCommand('get_runtime_info')).toEqual({ cmd: 'get_runtime_info' });
    await expect(invokeDesktopCommand('boom')).rejects.toBe('DXF path is not a regular file');
  });

  it("fills the host's zero rates from a stored copy of less than a day", async () => {
    installShell({ invoke: () => ({ bcv: 36.5, p2p: 0, cop: 4000, euro_bcv: 0 }) });
    expect(await fetchRates()).toEqual({ bcv: 36.5, p2p: 0, cop: 4000, euro_bcv: 0 });
    const savedAt = Date.now() - 12 * 3600_000;
    localStorage.setItem(
      'corralix_last_rates',
      JSON.stringify({ rates: { bcv: 30, p2p: 40, cop: 3900, euro_bcv: 39 }, savedAt }),
    );
    const merged = await fetchRates();
    expect(merged).toMatchObject({ bcv: 36.5, p2p: 40, cop: 4000, euro_bcv: 39 });
    expect(typeof merged.timestamp).toBe('string');
  });

  it('never fails when the host does', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    installShell({
      invoke: () => {
        throw 'rate services unreachable';
      },
    });
    expect(await fetchRates()).toEqual({ bcv: 0, p2p: 0, cop: 0 });
    expect(error).toHaveBeenCalled();
  });
});

describe('saving rates on the desktop', () => {
  it.each([
    [
      { bcv: 36.5, p2p: 40, cop: 4000 },
      { bcv: 36.5, p2p: 40, cop: 4000, euro_bcv: 0 },
    ],
    [
      { bcv: 36.5, p2p: 40, cop: 4000, euro_bcv: 39.5 },
      { bcv: 36.5, p2p: 40, cop: 4000, euro_bcv: 39.5 },
    ],
  ])('sends all four rates the host requires (%o)', async (rates, sent) => {
    const { ipc } = installShell();
    await saveRates(rates);
    expect(ipc.invoke).toHaveBeenCalledWith('save_rates', { rates: sent });
  });
});
