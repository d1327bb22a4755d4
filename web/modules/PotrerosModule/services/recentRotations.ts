// The three latest lot moves, newest first: by day, and within a day the moves made since the
// screen opened before the stored ones, the later made first.
import { parseDate } from '@/platform/bridge';
import type { Potrero, PotreroRotation } from './potreroTypes';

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

/**
 * The two pastures of a move as its line names them: a pasture of the document by its name, one
 * removed since by the name it had and "(eliminado)", else "?" for the origin and "Salida" for
 * the destination (a release has none).
 */
export function rotationPlaces(
  entry: PotreroRotation,
  potreros: readonly Potrero[],
): { origen: string; destino: string } {
  const name = (id: string) => (id ? potreros.find((p) => p.id === id)?.nombre : undefined);
  const removed = (kept: string | undefined) => (kept ? `${kept} (eliminado)` : undefined);
  return {
    origen: name(entry.potreroOrigenId) ?? removed(entry.potreroOrigenNombre) ?? '?',
    destino: name(entry.potreroDestinoId) || removed(entry.potreroDestinoNombre) || 'Salida',
  };
}
