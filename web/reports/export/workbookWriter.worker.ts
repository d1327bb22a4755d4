// Builds and writes a report's workbook off the page's thread: loading the spreadsheet library and
// zipping a long sheet would otherwise hold the page still.
import * as XLSX from 'xlsx';
import { setFarmTimeZone } from '@/platform/bridge/dates';
import { buildReportWorkbook, type XlsxRequest } from './workbook';

export type WorkbookReply = { kind: 'done'; bytes: Uint8Array } | { kind: 'failed'; message: string };

self.onmessage = (event: MessageEvent<{ request: XlsxRequest; now: number; zone: string | null }>) => {
  try {
    // The worker reckons the farm's day in the zone of the page that sent it.
    setFarmTimeZone(event.data.zone);
    const book = buildReportWorkbook(XLSX, event.data.request, new Date(event.data.now));
    const bytes = new Uint8Array(XLSX.write(book, { bookType: 'xlsx', type: 'array' }) as ArrayBuffer);
    const reply: WorkbookReply = { kind: 'done', bytes };
    self.postMessage(reply, { transfer: [bytes.buffer] });
  } catch (error) {
    const reply: WorkbookReply = {
      kind: 'failed',
      message: error instanceof Error ? error.message : String(error),
    };
    self.postMessage(reply);
  }
};
