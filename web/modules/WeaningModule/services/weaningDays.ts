// Day arithmetic of the weaning board, on the machine's local calendar.
const DAY_MS = 86_400_000;

export function todayAtLocalMidnight(now: Date = new Date()): Date {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate());
}

/** A yyyy-mm-dd text as local midnight, or null when a part is missing or zero. */
export function parseLocalDate(text: string | null | undefined): Date | null {
  if (!text) return null;
  const [year, month, day] = text.split('-').map(Number);
  if (!year || !month || !day) return null;
  return new Date(year, month - 1, day);
}

/** Whole days from one date to a later one, rounded towards minus infinity. */
export function daysBetween(earlier: Date, later: Date): number {
  return Math.floor((later.getTime() - earlier.getTime()) / DAY_MS);
}
