import { farmTimeZone } from '@/platform/bridge/dates';
import { saveExport } from './saveExport';
import { buildReportWorkbook, type XlsxRequest } from './workbook';
import type { WorkbookReply } from './workbookWriter.worker';

/** The workbook's bytes from a worker, or null where none can start. */
function writeInWorker(request: XlsxRequest, now: Date): Promise<Uint8Array | null> {
  return new Promise((resolve, reject) => {
    let worker: Worker;
    try {
      worker = new Worker(new URL('./workbookWriter.worker.ts', import.meta.url), { type: 'module' });
    } catch {
      return resolve(null);
    }
    worker.onmessage = (event: MessageEvent<WorkbookReply>) => {
      worker.terminate();
      if (event.data.kind === 'done') resolve(event.data.bytes);
      else reject(new Error(event.data.message));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      resolve(null);
    };
    try {
      worker.postMessage({ request, now: now.getTime(), zone: farmTimeZone() });
    } catch {
      // A request that cannot be copied to a worker is written here instead.
      worker.terminate();
      resolve(null);
    }
  });
}

export async function exportReportXlsx(request: XlsxRequest): Promise<string> {
  const now = new Date();
  let bytes = await writeInWorker(request, now);
  if (!bytes) {
    const XLSX = await import('xlsx');
    const book = buildReportWorkbook(XLSX, request, now);
    bytes = new Uint8Array(XLSX.write(book, { bookType: 'xlsx', type: 'array' }) as ArrayBuffer);
  }
  return saveExport(request.filenameBase, 'xlsx', bytes);
}
