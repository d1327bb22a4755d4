const KEY = 'corralix_module_order';

/** The items in the user's stored order: stored ids that match first, then the rest as given. */
export function loadModuleOrder<T extends { id: string }>(
  userId: string | null | undefined,
  items: readonly T[],
): T[] {
  if (!userId) return [...items];
  try {
    const raw = window.localStorage.getItem(`${KEY}:${userId}`);
    if (!raw) return [...items];
    const stored: unknown = JSON.parse(raw);
    if (!Array.isArray(stored)) return [...items];
    const taken: T[] = [];
    for (const id of stored) {
      const match = items.find((i) => i.id === id);
      if (match && !taken.includes(match)) taken.push(match);
    }
    return [...taken, ...items.filter((i) => !taken.includes(i))];
  } catch {
    return [...items];
  }
}

export function saveModuleOrder(userId: string | null | undefined, items: readonly { id: string }[]): void {
  if (!userId) return;
  try {
    window.localStorage.setItem(`${KEY}:${userId}`, JSON.stringify(items.map((i) => i.id)));
  } catch {
    // Storage refused: the order lasts until the sidebar remounts.
  }
}
