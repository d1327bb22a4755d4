const FICHA_DATE = new Intl.DateTimeFormat('es-VE', {
  day: '2-digit',
  month: 'short',
  year: 'numeric',
});

/**
 * The record's date display. A date-only text is a farm calendar day, read as local midnight;
 * a text that does not read as a date is shown as it is.
 */
export function formatFichaDate(text: string | null | undefined): string {
  if (!text) return '—';
  const date = new Date(text.includes('T') ? text : `${text}T00:00:00`);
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
