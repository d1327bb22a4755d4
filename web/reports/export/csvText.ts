import type { ExportRecord, ExportValue } from './exportRecords';

// Text a spreadsheet would run as a formula gets a leading apostrophe. A lone "-" marks an
// empty value and no spreadsheet runs it, so it stays as it is.
const FORMULA_START = /^[=+\-@\t\r]/;

/** A text cell as a spreadsheet may read it without running it as a formula. */
export function formulaSafeText(text: string): string {
  return text !== '-' && FORMULA_START.test(text) ? `'${text}` : text;
}

export interface CsvOptions {
  separator?: string;
  bom?: boolean;
}

export function escapeCsvValue(value: ExportValue | null | undefined, separator = ','): string {
  if (value === undefined || value === null) return '';
  let text = String(value);
  if (typeof value === 'string') text = formulaSafeText(text);
  if (text.includes(separator) || /["\n\r]/.test(text)) return `"${text.replace(/"/g, '""')}"`;
  return text;
}

/** RFC 4180 text: CR LF between lines, none after the last, a byte-order mark first. */
export function buildCsvText(
  headers: string[],
  rows: (ExportValue[] | ExportRecord)[],
  { separator = ',', bom = true }: CsvOptions = {},
): string {
  const line = (cells: (ExportValue | undefined)[]) =>
    cells.map((c) => escapeCsvValue(c, separator)).join(separator);
  const lines = [line(headers)];
  for (const row of rows) lines.push(line(Array.isArray(row) ? row : headers.map((h) => row[h])));
  return (bom ? '\uFEFF' : '') + lines.join('\r\n');
}
