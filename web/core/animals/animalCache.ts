import type { Animal } from './animalTypes';

// The active farm's animal list, shared by the screens, the searches and the look-ups.
let cachedList: Animal[] | null = null;
let cachedKey: string | null = null;

export function animalCacheKey(userId: string, haciendaId: string | null): string {
  return `${userId}:${haciendaId ?? 'null'}`;
}

/** The cached list when it was filled for this key. */
export function cachedAnimalsFor(key: string): Animal[] | null {
  return cachedList && cachedKey === key ? cachedList : null;
}

/** The cached list whatever it was filled for. */
export function anyCachedAnimals(): Animal[] | null {
  return cachedList;
}

export function fillAnimalCache(key: string, list: Animal[]): void {
  cachedList = list;
  cachedKey = key;
}

export function clearAnimalCache(): void {
  cachedList = null;
  cachedKey = null;
}
