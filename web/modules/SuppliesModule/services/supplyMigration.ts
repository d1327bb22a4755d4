// The one-time move of the store the page once kept in browser storage into the farm's tables,
// with its progress recorded under `supplies` in the user's `data_migrations` settings.
import { supabase } from '@/core/supabase';
import { getServiceContext, withHacienda } from '@/core/serviceContext';
import { buildMovementRow, buildShelfRow, buildSupplyRow } from './supplyRows';
import type { MigrationState, SupplyCounts, SupplyMigrationStatus } from './supplyTypes';

export const LEGACY_STORE_KEY = 'corralix_supplies';
export const LEGACY_BACKUP_KEY = 'corralix_supplies_migrated_backup';
export const NO_LOCAL_STORE_MESSAGE = 'No se encontraron datos locales de bodega para migrar.';
const MODULE_ID = 'supplies';

type Source = Record<string, unknown>;

export interface LegacyStore {
  shelves: Source[];
  supplies: Source[];
  movements: Source[];
}

interface MigrationEntry {
  status: Exclude<MigrationState, 'pending'>;
  details?: string;
  completed_at?: string;
  error?: string;
}

type MigrationMap = Record<string, unknown>;

const isRecord = (value: unknown): value is Source =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const listOf = (value: unknown): Source[] => (Array.isArray(value) ? value.filter(isRecord) : []);

/** The older store, or null when there is none or it cannot be read. */
export function readLegacyStore(): LegacyStore | null {
  let raw: string | null;
  try {
    raw = window.localStorage.getItem(LEGACY_STORE_KEY);
  } catch {
    return null;
  }
  if (!raw) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(raw);
  } catch (error) {
    console.error('No se pudo parsear la bodega local:', error);
    return null;
  }
  const store = isRecord(parsed) ? parsed : {};
  return {
    shelves: listOf(store.shelves),
    supplies: listOf(store.supplies),
    movements: listOf(store.movements),
  };
}

async function readMigrationMap(userId: string): Promise<{ map: MigrationMap; failed: unknown }> {
  const { data, error } = await supabase
    .from('user_settings')
    .select('data_migrations')
    .eq('user_id', userId)
    .maybeSingle();
  if (error) return { map: {}, failed: error };
  const value = (data as { data_migrations?: unknown } | null)?.data_migrations;
  return { map: isRecord(value) ? value : {}, failed: null };
}

/**
 * Replaces the module's entry and keeps every other module's. A map that could not be read is
 * never written over: the write fails instead.
 */
export async function setMigrationStatus(userId: string, module: string, entry: MigrationEntry) {
  const { map, failed } = await readMigrationMap(userId);
  if (failed) throw failed;
  const now = new Date().toISOString();
  const { error } = await supabase.from('user_settings').upsert(
    { user_id: userId, data_migrations: { ...map, [module]: entry }, updated_at: now },
    {
      onConflict: 'user_id',
    },
  );
  if (error) throw error;
}

async function countRows(table: string, userId: string, haciendaId: string | null): Promise<number> {
  const query = supabase.from(table).select('id', { count: 'exact', head: true }).eq('user_id', userId);
  const { count, error } = await withHacienda<typeof query>(query, haciendaId);
  if (error) throw error;
  return count ?? 0;
}

export async function getMigrationStatus(): Promise<SupplyMigrationStatus> {
  const { userId, haciendaId } = await getServiceContext();
  const [{ map }, shelves, supplies, movements] = await Promise.all([
    readMigrationMap(userId),
    countRows('supply_shelves', userId, haciendaId),
    countRows('supplies', userId, haciendaId),
    countRows('supply_movements', userId, haciendaId),
  ]);
  const store = readLegacyStore();
  const entry = isRecord(map[MODULE_ID]) ? (map[MODULE_ID] as Partial<MigrationEntry>) : null;
  const localCounts: SupplyCounts = {
    shelves: store?.shelves.length ?? 0,
    supplies: store?.supplies.length ?? 0,
    movements: store?.movements.length ?? 0,
  };
  const status: SupplyMigrationStatus = {
    module: MODULE_ID,
    status: entry?.status ?? 'pending',
    localAvailable: store !== null,
    localCounts,
    cloudCounts: { shelves, supplies, movements },
  };
  if (entry?.completed_at) status.completedAt = entry.completed_at;
  if (entry?.error) status.error = entry.error;
  return status;
}

async function upsertAll(table: string, rows: Record<string, unknown>[]) {
  if (rows.length === 0) return;
  const { error } = await supabase.from(table).upsert(rows, { onConflict: 'id' });
  if (error) throw error;
}

const messageOf = (error: unknown) =>
  error instanceof Error
    ? error.message
    : isRecord(error) && typeof error.message === 'string'
      ? error.message
      : String(error);

export async function migrateLocalToCloud(): Promise<SupplyMigrationStatus> {
  const store = readLegacyStore();
  if (!store) throw new Error(NO_LOCAL_STORE_MESSAGE);
  const { userId, haciendaId } = await getServiceContext();
  await setMigrationStatus(userId, MODULE_ID, {
    status: 'running',
    details: 'Migrando datos de bodega a Supabase',
  });
  try {
    const shelves = store.shelves.map((s) => buildShelfRow(s, userId, haciendaId));
    const supplies = store.supplies.map((s) => buildSupplyRow(s, userId, haciendaId));
    const movements = store.movements.map((m) => buildMovementRow(m, userId, haciendaId));
    await upsertAll('supply_shelves', shelves);
    await upsertAll('supplies', supplies);
    await upsertAll('supply_movements', movements);
    window.localStorage.setItem(LEGACY_BACKUP_KEY, JSON.stringify(store));
    window.localStorage.removeItem(LEGACY_STORE_KEY);
    await setMigrationStatus(userId, MODULE_ID, {
      status: 'completed',
      completed_at: new Date().toISOString(),
      details: `Migrados ${shelves.length} estantes, ${supplies.length} insumos y ${movements.length} movimientos.`,
    });
  } catch (error) {
    await setMigrationStatus(userId, MODULE_ID, { status: 'error', error: messageOf(error) });
    throw error;
  }
  return getMigrationStatus();
}
