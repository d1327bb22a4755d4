import { farmDayOfText, farmToday, toDisplayDate } from '@/platform/bridge/dates';

/** yyyy-mm-dd to dd/mm/yyyy; empty text reads "-"; other texts stay as they are. */
export function formatReportDate(text: string | null | undefined): string {
  if (!text) return '-';
  const parts = text.split('-');
  if (parts.length !== 3 || parts.some((p) => p === '')) return text;
  return `${parts[2]}/${parts[1]}/${parts[0]}`;
}

/** A stored date, or an instant by its farm day, as dd/mm/yyyy; "—" when empty; else as it is. */
export function formatReportStamp(value: unknown): string {
  if (value === null || value === undefined || value === '') return '—';
  const day = farmDayOfText(String(value));
  return day ? formatReportDate(day) : String(value);
}

/** The farm's today as dd/mm/yyyy. */
export function todayDisplayDate(now: Date = new Date()): string {
  return toDisplayDate(farmToday(now));
}

export function todayIsoDate(now: Date = new Date()): string {
  return farmToday(now);
}
