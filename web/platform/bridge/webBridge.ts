// The browser side of the bridge: loaded on first use, only outside the desktop shell.
import { fetchAllRates } from '../rates/fetchAllRates';
import type { PageRates } from '../rates/pageRates';

export function fetchRatesWeb(options: { forceRefresh?: boolean } = {}): Promise<PageRates> {
  return fetchAllRates(options);
}

export async function saveFileWeb(name: string, bytes: Uint8Array, mimeType: string): Promise<string> {
  const blob = new Blob([bytes as BlobPart], { type: mimeType });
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
