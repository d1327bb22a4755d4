// Which entry origins the calendar hides, kept per user in browser storage.
import { CALENDAR_ORIGINS, type EntryOrigin } from './calendarTypes';

export const visibilityKey = (userId: string) => `corralix_calendar_visibility:${userId}`;

/** The stored list's known origins; anything unreadable hides nothing. */
export function parseHiddenOrigins(stored: string | null): Set<EntryOrigin> {
  if (!stored) return new Set();
  let value: unknown;
  try {
    value = JSON.parse(stored);
  } catch {
    return new Set();
  }
  if (!Array.isArray(value)) return new Set();
  return new Set(CALENDAR_ORIGINS.filter((origin) => value.includes(origin)));
}

export function readHiddenOrigins(userId: string): Set<EntryOrigin> {
  try {
    return parseHiddenOrigins(localStorage.getItem(visibilityKey(userId)));
  } catch {
    return new Set();
  }
}

export function writeHiddenOrigins(userId: string, hidden: ReadonlySet<EntryOrigin>): void {
  try {
    localStorage.setItem(
      visibilityKey(userId),
      JSON.stringify(CALENDAR_ORIGINS.filter((o) => hidden.has(o))),
    );
  } catch {
    // Storage refused (private mode, quota): the filter still works for this window.
  }
}
