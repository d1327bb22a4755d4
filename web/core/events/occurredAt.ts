import { farmToday } from '../farmDay';

/**
 * The day stored for an event: yyyy-mm-dd as given (a full timestamp cut to its date),
 * d/m/yyyy reordered to year-month-day, today's local date when absent, anything else as typed.
 */
export function normalizeOccurredAt(value: string | null | undefined, now?: Date): string {
  if (!value) return farmToday(now);
  if (/^\d{4}-\d{2}-\d{2}/.test(value)) return value.split('T')[0];
  const parts = value.split('/');
  if (parts.length === 3) {
    const [day, month, year] = parts;
    return `${year}-${month}-${day}`;
  }
  return value;
}
