import { supabase } from '@/core/supabase';
import { dropFarmDataCaches } from '@/core/farmDataCaches';
import type { DemoKind } from './demoPresets';
import {
  demoRowsLeftWith,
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

// Both change the farm's rows, even when they fail halfway: no screen's cached copy may outlive them.

/** Fills the farm with a generated example operation and records every row it wrote. */
export const insertDemoData = (
  userId: string,
  haciendaId: string | null | undefined,
  kind: DemoKind = 'bufalo',
) => insertDemoDataWith(pageDeps(), userId, haciendaId, kind).finally(() => dropFarmDataCaches());

/** Deletes the recorded rows that are still the demo's own; every screen then reads the database. */
export const removeDemoData = (userId: string) =>
  removeDemoDataWith(pageDeps(), userId).finally(() => dropFarmDataCaches());

/** How many recorded demo rows are still there; null without a record. */
export const demoRowsLeft = (userId: string) => demoRowsLeftWith(pageDeps(), userId);

/** Whether the user's record lists demo sales or animals; never throws. */
export const hasDemoData = (userId: string) => hasDemoDataIn(browserStorage(), userId);

export const demoDataService = { insertDemoData, removeDemoData, hasDemoData, demoRowsLeft };
