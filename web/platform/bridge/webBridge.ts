// The browser side of the bridge: loaded on first use, only outside the desktop shell.
import { fetchAllRates } from '../rates/fetchAllRates';
import type { PageRates } from '../rates/pageRates';
import type { FileWriter } from './fileWriter';

export function fetchRatesWeb(options: { forceRefresh?: boolean } = {}): Promise<PageRates> {
  return fetchAllRates(options);
}

export async function saveFileWeb(name: string, bytes: Uint8Array, mimeType: string): Promise<string> {
  return downloadBlob(name, new Blob([bytes as BlobPart], { type: mimeType }));
}

/**
 * A download made of parts: each part becomes a Blob at once (the browser keeps its bytes, not
 * the page's memory), and the download starts only once all are there, so an abandoned file is
 * never saved.
 */
export function openFileWriterWeb(name: string, mimeType: string): FileWriter {
  let parts: Blob[] = [];
  return {
    async write(text) {
      parts.push(new Blob([text]));
    },
    async close() {
      const blob = new Blob(parts, { type: mimeType });
      parts = [];
      return downloadBlob(name, blob);
    },
    async abort() {
      parts = [];
    },
  };
}

function downloadBlob(name: string, blob: Blob): string {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.style.display = 'none';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    // Revoking at once can cancel the download in some engines; let the click start it first.
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }
  return 'Archivo descargado';
}
