// Day arithmetic of the weaning board: dates are local-midnight carriers of calendar days, and
// today is the farm's.
import { daysBetweenDates, farmTodayDate } from '@/platform/bridge/dates';

/** The farm's today as local midnight. */
export function todayAtLocalMidnight(now: Date = new Date()): Date {
  return farmTodayDate(now);
}

/** A yyyy-mm-dd text as local midnight, or null when a part is missing or zero. */
export function parseLocalDate(text: string | null | undefined): Date | null {
  if (!text) return null;
  const [year, month, day] = text.split('-').map(Number);
  if (!year || !month || !day) return null;
  return new Date(year, month - 1, day);
}

/** Whole calendar days from one date to another, negative when the second is earlier. */
export function daysBetween(earlier: Date, later: Date): number {
  return daysBetweenDates(earlier, later);
}
