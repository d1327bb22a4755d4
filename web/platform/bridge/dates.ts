// Dates move between the display form dd/mm/yyyy and the stored form yyyy-mm-dd.
// A date-only text is a calendar date on the farm: it is read as local midnight, never as UTC
// midnight, so it never shows a day early west of UTC; "today" is the local calendar date.

const pad2 = (n: number) => String(n).padStart(2, '0');
const DATE_ONLY = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;
const MONTHS_SHORT = ['ENE', 'FEB', 'MAR', 'ABR', 'MAY', 'JUN', 'JUL', 'AGO', 'SEP', 'OCT', 'NOV', 'DIC'];

/** A moment's local calendar date as yyyy-mm-dd. */
export function localDayOf(moment: Date): string {
  return `${moment.getFullYear()}-${pad2(moment.getMonth() + 1)}-${pad2(moment.getDate())}`;
}

/** Today's local calendar date as yyyy-mm-dd. */
export function localToday(now: Date = new Date()): string {
  return localDayOf(now);
}

/** Reads dd/mm/yyyy or yyyy-mm-dd as local midnight; other texts as the platform parses them. */
export function parseDate(text: string): Date {
  if (!text) return new Date(0);
  if (text.includes('/')) {
    const [d, m, y] = text.split('/').map(Number);
    return new Date(y, m - 1, d);
  }
  const only = DATE_ONLY.exec(text);
  if (only) return new Date(Number(only[1]), Number(only[2]) - 1, Number(only[3]));
  return new Date(text);
}

/** dd/mm/yyyy of a date-time, or empty text when it is missing or invalid. */
export function formatDate(date: Date | null | undefined): string {
  if (!date || Number.isNaN(date.getTime())) return '';
  return `${pad2(date.getDate())}/${pad2(date.getMonth() + 1)}/${date.getFullYear()}`;
}

/** dd/mm/yyyy to yyyy-mm-dd (padded); empty text is today's local date. */
export function toIsoDate(text: string): string {
  if (!text) return localToday();
  if (text.includes('-')) return text;
  const parts = text.split('/');
  if (parts.length !== 3) return text;
  const [d, m, y] = parts;
  return `${y}-${m.padStart(2, '0')}-${d.padStart(2, '0')}`;
}

/** yyyy-mm-dd to dd/mm/yyyy, each part as written; a text that is not three parts stays. */
export function toDisplayDate(text: string): string {
  if (!text) return '';
  if (text.includes('/')) return text;
  const parts = text.split('-');
  if (parts.length !== 3) return text;
  const [y, m, d] = parts;
  return `${d}/${m}/${y}`;
}

/** dd/mm/yyyy to yyyy-mm-dd, each part as written (no padding). */
export function toIsoDateLoose(text: string): string {
  if (!text) return '';
  if (text.includes('-')) return text;
  const parts = text.split('/');
  if (parts.length !== 3) return text;
  const [d, m, y] = parts;
  return `${y}-${m}-${d}`;
}

export const isoToDisplayDate = toDisplayDate;

/** "5 MAR 2024"; a text that is no date comes back unchanged. */
export function formatDateShort(text: string): string {
  const date = parseDate(text);
  if (Number.isNaN(date.getTime())) return text;
  return `${date.getDate()} ${MONTHS_SHORT[date.getMonth()]} ${date.getFullYear()}`;
}

/** A new date-time at 00:00:00.000 of the same local day. */
export function startOfDay(date: Date): Date {
  const start = new Date(date.getTime());
  start.setHours(0, 0, 0, 0);
  return start;
}
