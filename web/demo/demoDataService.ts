import { supabase } from '@/core/supabase';
import { dropFarmDataCaches } from '@/core/farmDataCaches';
import { readActiveHaciendaId } from '@/core/serviceContext';
import type { DemoKind } from './demoPresets';
import {
  demoRowsLeftWith,
  hasDemoDataWith,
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

const pageDeps = (userId: string): DemoDeps => ({
  client: supabase,
  storage: browserStorage(),
  haciendaId: readActiveHaciendaId(userId),
});

// Both change the farm's rows, even when they fail halfway: no screen's cached copy may outlive them.

/** Fills the farm with a generated example operation and records every row it wrote. */
export const insertDemoData = (
  userId: string,
  haciendaId: string | null | undefined,
  kind: DemoKind = 'bufalo',
) => insertDemoDataWith(pageDeps(userId), userId, haciendaId, kind).finally(() => dropFarmDataCaches());

/** Deletes the recorded rows that are still the demo's own; every screen then reads the database. */
export const removeDemoData = (userId: string) =>
  removeDemoDataWith(pageDeps(userId), userId).finally(() => dropFarmDataCaches());

/** How many recorded demo rows are still there; null without a record. */
export const demoRowsLeft = (userId: string) => demoRowsLeftWith(pageDeps(userId), userId);

/** Whether the account's record, kept with its farms, lists any row; never throws. */
export const hasDemoData = (userId: string) => hasDemoDataWith(pageDeps(userId), userId);

export const demoDataService = { insertDemoData, removeDemoData, hasDemoData, demoRowsLeft };
