import { farmDayOfText, parseDate } from '@/platform/bridge/dates';

const FICHA_DATE = new Intl.DateTimeFormat('es-VE', {
  day: '2-digit',
  month: 'short',
  year: 'numeric',
});

/**
 * The record's date display. A date-only text is a farm calendar day, read as local midnight,
 * and an instant shows its farm day; a text that does not read as a date is shown as it is.
 */
export function formatFichaDate(text: string | null | undefined): string {
  if (!text) return '—';
  const day = farmDayOfText(text);
  const date = day ? parseDate(day) : new Date(text);
  try {
    return FICHA_DATE.format(date);
  } catch {
    return text;
  }
}

/** dd/mm/yyyy (as the health screens give their dates) to yyyy-mm-dd; other texts unchanged. */
export function dayMonthYearToIso(text: string | null | undefined): string | null {
  if (!text) return null;
  const match = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(text.trim());
  if (!match) return text;
  return `${match[3]}-${match[2].padStart(2, '0')}-${match[1].padStart(2, '0')}`;
}
