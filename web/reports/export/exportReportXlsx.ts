import { saveExport } from './saveExport';
import { buildReportWorkbook, type XlsxRequest } from './workbook';

export async function exportReportXlsx(request: XlsxRequest): Promise<string> {
  const XLSX = await import('xlsx');
  const book = buildReportWorkbook(XLSX, request);
  const bytes = XLSX.write(book, { bookType: 'xlsx', type: 'array' }) as ArrayBuffer;
  return saveExport(request.filenameBase, 'xlsx', new Uint8Array(bytes));
}
