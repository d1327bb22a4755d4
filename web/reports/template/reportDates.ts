import { localToday } from '@/platform/bridge/dates';

/** yyyy-mm-dd to dd/mm/yyyy; empty text reads "-"; other texts stay as they are. */
export function formatReportDate(text: string | null | undefined): string {
  if (!text) return '-';
  const parts = text.split('-');
  if (parts.length !== 3 || parts.some((p) => p === '')) return text;
  return `${parts[2]}/${parts[1]}/${parts[0]}`;
}

export function todayDisplayDate(now: Date = new Date()): string {
  return now.toLocaleDateString('es-VE', { day: '2-digit', month: '2-digit', year: 'numeric' });
}

export function todayIsoDate(now: Date = new Date()): string {
  return localToday(now);
}
