// The three latest lot moves, newest first: by day, and within a day the moves made since the
// screen opened before the stored ones, the later made first.
import { parseDate } from '@/platform/bridge';
import type { PotreroRotation } from './potreroTypes';

const dayTime = (fecha: string) => (fecha ? parseDate(fecha).getTime() : 0);

export function recentRotations(
  historial: PotreroRotation[],
  storedIds: ReadonlySet<string>,
  count = 3,
): PotreroRotation[] {
  const ranked = historial.map((entry, index) => ({ entry, index, fresh: !storedIds.has(entry.id) }));
  ranked.sort((a, b) => {
    const byDay = dayTime(b.entry.fecha) - dayTime(a.entry.fecha);
    if (byDay !== 0) return byDay;
    if (a.fresh !== b.fresh) return a.fresh ? -1 : 1;
    return a.fresh ? b.index - a.index : a.index - b.index;
  });
  return ranked.slice(0, count).map((r) => r.entry);
}
