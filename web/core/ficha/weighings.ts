import { localDayOf } from '@/platform/bridge';
import { meanMagnitude, settleSlope } from '@/core/trend';

/** One line of an animal's weighing history. */
export interface WeighingEntry {
  id: string;
  date: string;
  weight: number;
  body_condition: number | null;
  source: 'ceba' | 'event';
  notes: string | null;
  /** When the weighing was stored; of two on one day the later one is the newer. */
  recorded_at?: string | null;
}

export const BODY_CONDITION_OPTIONS = [
  { value: 1, label: '1 — Emaciado' },
  { value: 2, label: '2 — Delgado' },
  { value: 3, label: '3 — Normal' },
  { value: 4, label: '4 — Gordo' },
  { value: 5, label: '5 — Obeso' },
] as const;

const DAY_MS = 86_400_000;

/** Whole days between two date texts, date-only ones read as local midnight; null if unreadable. */
export function daysBetween(from: string | null | undefined, to: string | null | undefined): number | null {
  if (!from || !to) return null;
  const a = readDate(from);
  const b = readDate(to);
  if (Number.isNaN(a) || Number.isNaN(b)) return null;
  return Math.round((b - a) / DAY_MS);
}

/** Whole calendar days from a date text to today (or `now`'s date), whatever the hour. */
export function daysSince(from: string | null | undefined, now: Date = new Date()): number | null {
  return daysBetween(from, localDayOf(now));
}

function readDate(text: string): number {
  return new Date(text.includes('T') ? text : `${text}T00:00:00`).getTime();
}

/**
 * Daily gain from the oldest to the newest entry (entries newest first), over at least 1 day; a
 * gain below what the weights' precision can show is 0.
 */
export function computeWeighingGdp(entries: readonly WeighingEntry[]): number | null {
  if (entries.length < 2) return null;
  const newest = entries[0];
  const oldest = entries[entries.length - 1];
  const days = Math.max(1, daysBetween(oldest.date, newest.date) ?? 0);
  return settleSlope((newest.weight - oldest.weight) / days, meanMagnitude([newest.weight, oldest.weight]));
}

export interface FeedWeighing {
  id: string;
  occurred_at: string;
  source_id: string | null;
  payload: unknown;
  notes: string | null;
  created_at?: string | null;
}

const numberOr = <T>(value: unknown, fallback: T): number | T =>
  typeof value === 'number' && Number.isFinite(value) ? value : fallback;

/** Newest first: by day, then, within a day, by the time the weighing was stored. */
function newestFirst(a: WeighingEntry, b: WeighingEntry): number {
  if (a.date !== b.date) return a.date < b.date ? 1 : -1;
  const at = Date.parse(a.recorded_at ?? '');
  const bt = Date.parse(b.recorded_at ?? '');
  if (Number.isNaN(at) || Number.isNaN(bt) || at === bt) return 0;
  return at < bt ? 1 : -1;
}

/**
 * The fattening weighings and the feed's weighings as one list, newest first. A feed weighing
 * that the fattening screen logged for one of its own weighings (same source id) is listed
 * once, as the fattening one; a feed weighing without a weight above 0 is left out.
 */
export function mergeWeighings(
  ceba: readonly WeighingEntry[],
  feed: readonly FeedWeighing[],
): WeighingEntry[] {
  const cebaIds = new Set(ceba.map((entry) => entry.id));
  const fromFeed: WeighingEntry[] = [];
  for (const event of feed) {
    if (event.source_id && cebaIds.has(event.source_id)) continue;
    const payload = isRecord(event.payload) ? event.payload : {};
    const weight = numberOr(payload.weight, 0);
    if (!(weight > 0)) continue;
    fromFeed.push({
      id: event.id,
      date: event.occurred_at,
      weight,
      body_condition: numberOr(payload.body_condition, null),
      source: 'event',
      notes: event.notes,
      recorded_at: event.created_at ?? null,
    });
  }
  return [...ceba, ...fromFeed].sort(newestFirst);
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The trend line's points over the newest 20 entries, oldest first, in a 20-per-point by 60 box. */
export function weighingTrendPoints(entries: readonly WeighingEntry[]): { x: number; y: number }[] {
  const recent = entries.slice(0, 20).reverse();
  if (recent.length < 2) return [];
  const weights = entries.map((entry) => entry.weight);
  const min = Math.min(...weights);
  const range = Math.max(...weights) - min || 1;
  return recent.map((entry, i) => ({ x: i * 20 + 10, y: 55 - ((entry.weight - min) / range) * 50 }));
}
