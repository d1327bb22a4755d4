import { supabase } from '@/core/supabase';
import { clearAnimalCache } from '@/core/animals/animalService';
import type { DemoKind } from './demoPresets';
import {
  hasDemoDataIn,
  insertDemoDataWith,
  removeDemoDataWith,
  type DemoDeps,
  type DemoStorage,
} from './demoDataStore';

// Storage that cannot be reached reads as empty and keeps nothing.
const noStorage: DemoStorage = { getItem: () => null, setItem: () => undefined, removeItem: () => undefined };

function browserStorage(): DemoStorage {
  try {
    return window.localStorage ?? noStorage;
  } catch {
    return noStorage;
  }
}

const pageDeps = (): DemoDeps => ({ client: supabase, storage: browserStorage() });

// Both change the farm's animals, even when they fail halfway: the cached list must not outlive them.

/** Fills the farm with a generated example operation and records every row it wrote. */
export const insertDemoData = (
  userId: string,
  haciendaId: string | null | undefined,
  kind: DemoKind = 'bufalo',
) => insertDemoDataWith(pageDeps(), userId, haciendaId, kind).finally(clearAnimalCache);

/** Deletes exactly the rows the last insertion recorded for the user. */
export const removeDemoData = (userId: string) =>
  removeDemoDataWith(pageDeps(), userId).finally(clearAnimalCache);

/** Whether the user's record lists demo sales or animals; never throws. */
export const hasDemoData = (userId: string) => hasDemoDataIn(browserStorage(), userId);

export const demoDataService = { insertDemoData, removeDemoData, hasDemoData };
