// The desktop side of the bridge: loaded on first use, only inside the desktop shell.
import type { PageRates } from '../rates/pageRates';
import type { FileWriter } from './fileWriter';
import { shellIpc } from './shellIpc';

export const SAVE_CANCELLED = 'El usuario cancelo la operacion';
const REPORTS_FOLDER = 'reports';

export function invokeCommand<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return shellIpc().invoke<T>(command, args);
}

export async function fetchRatesFromDesktop(): Promise<PageRates> {
  try {
    return await invokeCommand<PageRates>('fetch_rates');
  } catch (error) {
    console.error('Failed to fetch rates from the desktop host:', error);
    return { bcv: 0, p2p: 0, cop: 0 };
  }
}

export async function saveRatesToDesktop(rates: PageRates): Promise<void> {
  try {
    // The host's record needs all four rates; an unknown euro rate goes as 0, the host's own
    // "not obtained", so the day's other rates are still kept.
    await invokeCommand('save_rates', { rates: { ...rates, euro_bcv: rates.euro_bcv ?? 0 } });
  } catch (error) {
    console.error('Failed to save rates on the desktop host:', error);
  }
}

export async function loadRatesHistoryFromDesktop(): Promise<Record<string, unknown>> {
  try {
    return await invokeCommand<Record<string, unknown>>('load_rates_history');
  } catch (error) {
    console.error('Failed to load the rates history from the desktop host:', error);
    return {};
  }
}

function filterExtension(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot >= 0 ? name.slice(dot + 1) : '*';
}

async function saveThroughDialog(name: string, bytes: Uint8Array): Promise<string> {
  const { dialog, fs } = shellIpc().shell;
  const path = await dialog.save({
    filters: [{ name: 'Archivo', extensions: [filterExtension(name)] }],
    defaultPath: name,
  });
  if (!path) throw new Error(SAVE_CANCELLED);
  await fs.writeFile(path, bytes);
  return `Guardado en: ${path}`;
}

// Where no save dialog works (a mobile web view) the file goes to the app's own "reports" folder.
async function saveInsideApp(name: string, bytes: Uint8Array): Promise<string> {
  const { fs, opener } = shellIpc().shell;
  try {
    if (!(await fs.exists(REPORTS_FOLDER, { baseDir: 'AppLocalData' })))
      await fs.mkdir(REPORTS_FOLDER, { baseDir: 'AppLocalData', recursive: true });
  } catch {
    // The write below reports a folder that could not be made.
  }
  const relative = `${REPORTS_FOLDER}/${name}`;
  await fs.writeFile(relative, bytes, { baseDir: 'AppLocalData' });
  try {
    await opener.openUrl(relative);
    return 'Archivo guardado y abierto';
  } catch {
    return `Archivo guardado internamente: ${relative}`;
  }
}

/**
 * A file written in parts: the save dialog first, then each part added at the end of the chosen
 * file. Abandoned, the file is emptied, so no half file passes for a whole one.
 */
export async function openFileWriterDesktop(name: string): Promise<FileWriter> {
  const { dialog, fs } = shellIpc().shell;
  const path = await dialog.save({
    filters: [{ name: 'Archivo', extensions: [filterExtension(name)] }],
    defaultPath: name,
  });
  if (!path) throw new Error(SAVE_CANCELLED);
  const encoder = new TextEncoder();
  let started = false;
  return {
    async write(text) {
      await fs.writeFile(path, encoder.encode(text), { append: started });
      started = true;
    },
    async close() {
      if (!started) await fs.writeFile(path, new Uint8Array(0));
      return `Guardado en: ${path}`;
    },
    async abort() {
      await fs.writeFile(path, new Uint8Array(0)).catch(() => undefined);
    },
  };
}

export async function saveFileDesktop(name: string, bytes: Uint8Array, mimeType?: string): Promise<string> {
  void mimeType;
  if (navigator.userAgent.includes('Android')) {
    try {
      return await saveThroughDialog(name, bytes);
    } catch {
      return saveInsideApp(name, bytes);
    }
  }
  return saveThroughDialog(name, bytes);
}

export async function openFileDialog(extensions: string[]): Promise<string | null> {
  const chosen = await shellIpc().shell.dialog.open({ filters: [{ name: 'Archivos', extensions }] });
  if (Array.isArray(chosen)) return chosen[0] ?? null;
  return chosen ?? null;
}

export function getDesktopWindow() {
  return shellIpc().shell.window;
}

export function openExternalUrl(url: string): Promise<void> {
  return shellIpc().shell.opener.openUrl(url);
}
