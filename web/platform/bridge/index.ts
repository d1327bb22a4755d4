// The page's one way to the host: on the desktop through the shell, in a browser the web
// equivalents. Each side is its own chunk, loaded once on first use.
import { loadRatesFromStorage, mergeRates, type PageRates } from '../rates/pageRates';
import { isDesktopShell } from './isDesktopShell';
import { toFileBytes, type SaveFileData } from './fileBytes';
import type { FileWriter } from './fileWriter';

export { isDesktopShell } from './isDesktopShell';
export * from './dates';
export type { SaveFileData } from './fileBytes';
export type { FileWriter } from './fileWriter';
export type { PageRates } from '../rates/pageRates';

type DesktopBridge = typeof import('./desktopBridge');
type WebBridge = typeof import('./webBridge');

let desktop: Promise<DesktopBridge> | null = null;
let web: Promise<WebBridge> | null = null;

function loadDesktop(): Promise<DesktopBridge> {
  desktop ??= import('./desktopBridge').catch((error) => {
    desktop = null;
    throw error;
  });
  return desktop;
}

function loadWeb(): Promise<WebBridge> {
  web ??= import('./webBridge').catch((error) => {
    web = null;
    throw error;
  });
  return web;
}

/** The day's rates; never fails (a failed host call gives zeros filled from the stored copy). */
export async function fetchRates(options: { forceRefresh?: boolean } = {}): Promise<PageRates> {
  if (!isDesktopShell()) {
    try {
      return await (await loadWeb()).fetchRatesWeb(options);
    } catch (error) {
      console.error('Failed to fetch rates:', error);
      return mergeRates({ bcv: 0, p2p: 0, cop: 0 }, loadRatesFromStorage());
    }
  }
  let fromHost: PageRates = { bcv: 0, p2p: 0, cop: 0 };
  try {
    fromHost = await (await loadDesktop()).fetchRatesFromDesktop();
  } catch (error) {
    console.error('Failed to fetch rates:', error);
  }
  const stored = loadRatesFromStorage();
  if (!stored) return fromHost;
  return mergeRates(fromHost, stored);
}

/** Keeps the rates in the host's history; nothing in a browser. Never fails. */
export async function saveRates(rates: PageRates): Promise<void> {
  if (!isDesktopShell()) return;
  try {
    await (await loadDesktop()).saveRatesToDesktop(rates);
  } catch (error) {
    console.error('Failed to save rates:', error);
  }
}

/**
 * Saves a file: the save dialog and a write on the desktop, a download in a browser. Resolves
 * with the status text; fails with "El usuario cancelo la operacion" when the dialog is cancelled.
 */
export async function saveFile(
  name: string,
  data: SaveFileData,
  mimeType = 'application/octet-stream',
): Promise<string> {
  const bytes = await toFileBytes(data);
  if (isDesktopShell()) return (await loadDesktop()).saveFileDesktop(name, bytes, mimeType);
  return (await loadWeb()).saveFileWeb(name, bytes, mimeType);
}

/**
 * Opens a file to be written in parts (a large document): the save dialog on the desktop, a
 * download in a browser. Fails with "El usuario cancelo la operacion" when the dialog is cancelled.
 */
export async function openFileWriter(
  name: string,
  mimeType = 'application/octet-stream',
): Promise<FileWriter> {
  if (isDesktopShell()) return (await loadDesktop()).openFileWriterDesktop(name);
  return (await loadWeb()).openFileWriterWeb(name, mimeType);
}

/** A host command's reply, or null in a browser; fails with the host's error text. */
export async function invokeDesktopCommand<T = unknown>(
  command: string,
  args: Record<string, unknown> = {},
): Promise<T | null> {
  if (!isDesktopShell()) return null;
  return (await loadDesktop()).invokeCommand<T>(command, args);
}

/** The path the user picked, or null when cancelled or in a browser. */
export async function openDesktopFileDialog(extensions: string[]): Promise<string | null> {
  if (!isDesktopShell()) return null;
  return (await loadDesktop()).openFileDialog(extensions);
}
