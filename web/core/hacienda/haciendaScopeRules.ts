import type { Hacienda } from './haciendaTypes';

/** True while the farm list loads, or while farms are visible but none is active. */
export function isHaciendaContextPending(
  isLoading: boolean,
  visibleCount: number,
  activeHaciendaId: string | null,
): boolean {
  return isLoading || (visibleCount > 0 && !activeHaciendaId);
}

/** The farms an unlocked local profile may see; all of them when it lists none. */
export function visibleHaciendas(
  all: Hacienda[],
  profileUnlocked: boolean,
  profileHaciendaIds: readonly string[] | null | undefined,
): Hacienda[] {
  if (!profileUnlocked || !profileHaciendaIds || profileHaciendaIds.length === 0) return all;
  const allowed = new Set(profileHaciendaIds);
  return all.filter((h) => allowed.has(h.id));
}

/** The farm to make active after a load: the stored one if listed, else the default, else the first. */
export function chooseActiveHacienda(
  list: Hacienda[],
  storedId: string | null,
): { id: string | null; fromStorage: boolean } {
  if (storedId && list.some((h) => h.id === storedId)) return { id: storedId, fromStorage: true };
  const pick = list.find((h) => h.is_default) ?? list[0];
  return { id: pick ? pick.id : null, fromStorage: false };
}
