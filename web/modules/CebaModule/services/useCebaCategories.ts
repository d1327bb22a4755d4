// The category lists of each farm, shared by every form of the page until it reloads: a farm is
// loaded (and seeded) once, and each change reloads its entry and tells every user of the hook.
import { useCallback, useEffect, useSyncExternalStore } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { onFarmDataCachesDropped } from '@/core/farmDataCaches';
import {
  CATEGORY_MESSAGES,
  addCebaCategory,
  copyDefaultCategories,
  deleteCebaCategory,
  findCategoryByLabel,
  loadCebaCategories,
  restoreDefaultCebaCategories,
  type CebaCategory,
  type CebaCategoryLists,
} from './cebaCategories';
import type { CebaAnimalType } from './cebaTypes';

export interface CategoryEntry {
  data: CebaCategoryLists;
  loading: boolean;
  error: string | null;
  loaded: boolean;
}

const freshEntry = (): CategoryEntry => ({
  data: copyDefaultCategories(),
  loading: false,
  error: null,
  loaded: false,
});

// The page-wide cache the forms share; one entry per farm, plus one for "no farm".
const entries = new Map<string, CategoryEntry>();
const pending = new Map<string, Promise<void>>();
const listeners = new Set<() => void>();
const NO_FARM_ENTRY = freshEntry();

function entryOf(farm: string): CategoryEntry {
  let entry = entries.get(farm);
  if (!entry) {
    entry = freshEntry();
    entries.set(farm, entry);
  }
  return entry;
}

function update(farm: string, patch: Partial<CategoryEntry>): void {
  entries.set(farm, { ...entryOf(farm), ...patch });
  for (const listener of listeners) listener();
}

/** First load of a farm's entry; concurrent callers share one request. */
export function ensureCategoriesLoaded(farm: string): Promise<void> {
  if (entryOf(farm).loaded) return Promise.resolve();
  const running = pending.get(farm);
  if (running) return running;
  update(farm, { loading: true, error: null });
  const task = loadCebaCategories(farm)
    .then((data) => update(farm, { data, loading: false, loaded: true }))
    .catch((error: unknown) => {
      console.error('Error loading ceba categories:', error);
      update(farm, {
        data: copyDefaultCategories(),
        error: 'Error cargando categorías',
        loading: false,
        loaded: true,
      });
    })
    .finally(() => pending.delete(farm));
  pending.set(farm, task);
  return task;
}

async function reload(farm: string): Promise<void> {
  try {
    const data = await loadCebaCategories(farm);
    update(farm, { data, loading: false, error: null, loaded: true });
  } catch (error) {
    console.error('Error loading ceba categories:', error);
    update(farm, { error: 'Error cargando categorías' });
  }
}

/** Forgets every farm's entry: for tests, and when the farm's data changed under every screen. */
export function resetCategoryCache(): void {
  entries.clear();
  pending.clear();
}
onFarmDataCachesDropped(resetCategoryCache);

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export interface CebaCategoriesApi {
  getFor: (type: CebaAnimalType) => CebaCategory[];
  addCategory: (type: CebaAnimalType, label: string) => Promise<string | null>;
  removeCategory: (type: CebaAnimalType, slug: string) => Promise<void>;
  resetType: (type: CebaAnimalType) => Promise<void>;
  /** A typed label to a category slug of the type: an existing label's, or a new one's. */
  resolveLabel: (type: CebaAnimalType, text: string) => Promise<string | null>;
  loading: boolean;
  error: string | null;
}

export function useCebaCategories(): CebaCategoriesApi {
  const { user } = useAuth();
  const { activeHaciendaId } = useHacienda();
  const farm = user && activeHaciendaId ? activeHaciendaId : null;
  const entry = useSyncExternalStore(subscribe, () => (farm ? entryOf(farm) : NO_FARM_ENTRY));

  useEffect(() => {
    if (farm) void ensureCategoriesLoaded(farm);
  }, [farm]);

  const getFor = useCallback(
    (type: CebaAnimalType) => {
      const list = entry.data[type];
      return list.length > 0 ? list : copyDefaultCategories()[type];
    },
    [entry],
  );

  const addCategory = useCallback(
    async (type: CebaAnimalType, label: string) => {
      if (!farm || !label.trim()) return null;
      try {
        const slug = await addCebaCategory(farm, type, label, entryOf(farm).data[type].length);
        await reload(farm);
        return slug;
      } catch (error) {
        const duplicate = error instanceof Error && error.message === CATEGORY_MESSAGES.duplicate;
        update(farm, { error: duplicate ? CATEGORY_MESSAGES.duplicate : 'Error agregando' });
        return null;
      }
    },
    [farm],
  );

  const removeCategory = useCallback(
    async (type: CebaAnimalType, slug: string) => {
      if (!farm || entryOf(farm).data[type].length <= 1) return;
      try {
        await deleteCebaCategory(farm, type, slug);
        await reload(farm);
      } catch {
        update(farm, { error: 'Error eliminando' });
      }
    },
    [farm],
  );

  const resetType = useCallback(
    async (type: CebaAnimalType) => {
      if (!farm) return;
      try {
        await restoreDefaultCebaCategories(farm, type);
        await reload(farm);
      } catch {
        update(farm, { error: 'Error restaurando' });
      }
    },
    [farm],
  );

  const resolveLabel = useCallback(
    async (type: CebaAnimalType, text: string) => {
      const trimmed = text.trim();
      if (!trimmed) return null;
      const found = findCategoryByLabel(getFor(type), trimmed);
      if (found) return found.id;
      return addCategory(type, trimmed);
    },
    [getFor, addCategory],
  );

  return {
    getFor,
    addCategory,
    removeCategory,
    resetType,
    resolveLabel,
    loading: entry.loading,
    error: entry.error,
  };
}
