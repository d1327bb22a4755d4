// Removes records of the active farm that repeat an earlier record of the same table on its key
// columns (data imported more than once), keeping the first of each key.
import type { SupabaseClient } from '@supabase/supabase-js';
import { supabase } from '@/core/supabase';
import { getServiceContext, type ServiceContext } from '@/core/serviceContext';
import { readAllRows } from '@/core/readAllRows';

export interface DuplicateCleanupResult {
  table: string;
  initial: number;
  removed: number;
  remaining: number;
}

/** The tables in the order they are cleaned, with their key columns. */
export const CLEANUP_TABLES: readonly { table: string; keys: readonly string[] }[] = [
  { table: 'sales', keys: ['fecha_inicio', 'fecha_cierre', 'litros', 'tipo', 'precio_usd'] },
  { table: 'treatments', keys: ['fecha_aplicacion', 'lote', 'tipo', 'medicamento', 'dias_reaplicacion'] },
  { table: 'births', keys: ['date', 'sex', 'mother_id', 'animal_type'] },
  { table: 'inventory_movements', keys: ['date', 'quantity', 'lote', 'action'] },
  { table: 'personnel', keys: ['nombre', 'documento'] },
  { table: 'payroll_payments', keys: ['personnel_id', 'periodo', 'fecha_pago'] },
];

export const DELETE_BATCH = 100;

export const NO_ACTIVE_FARM = 'No hay una hacienda activa: elige una hacienda antes de eliminar duplicados.';

export interface CleanupDeps {
  client: SupabaseClient;
  context: () => Promise<ServiceContext>;
}

const defaultDeps: CleanupDeps = { client: supabase, context: getServiceContext };

function keyPart(value: unknown): string {
  if (value == null) return '';
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return JSON.stringify(value);
}

/** The row's key text: its key columns as text, joined with "|". */
export function keyText(row: Record<string, unknown>, keys: readonly string[]): string {
  return keys.map((k) => keyPart(row[k])).join('|');
}

type Row = Record<string, unknown> & { id: string };

/** The user's rows of the farm, in order, with only the columns the comparison needs. */
function readAll(
  deps: CleanupDeps,
  table: string,
  keys: readonly string[],
  userId: string,
  farmId: string,
  orderColumn: string,
): Promise<Row[]> {
  const columns = [...new Set(['id', orderColumn, ...keys])].join(',');
  return readAllRows<Row>(async (from, to) => {
    const { data, error } = await deps.client
      .from(table)
      .select(columns)
      .eq('user_id', userId)
      .eq('hacienda_id', farmId)
      .order(orderColumn, { ascending: true })
      .range(from, to);
    return {
      data: data as unknown as Row[] | null,
      error: error ?? (data ? null : new Error(`Error fetching ${table}`)),
    };
  });
}

/**
 * Births are written only through checked functions (the page reads them), so their copies go
 * through the one made for this clean-up; every other table is deleted from directly.
 */
async function deleteBatch(
  deps: CleanupDeps,
  table: string,
  userId: string,
  farmId: string,
  ids: string[],
): Promise<void> {
  const { error } =
    table === 'births'
      ? await deps.client.rpc('cleanup_delete_births', { p_hacienda_id: farmId, p_ids: ids })
      : await deps.client.from(table).delete().eq('user_id', userId).in('id', ids).eq('hacienda_id', farmId);
  if (error) throw error;
}

export async function removeDuplicates(
  table: string,
  keys: readonly string[],
  orderColumn = 'id',
  deps: CleanupDeps = defaultDeps,
): Promise<DuplicateCleanupResult> {
  const { userId, haciendaId } = await deps.context();
  // Without a farm the filter would fall away and other farms' rows would count as copies.
  if (!haciendaId) throw new Error(NO_ACTIVE_FARM);
  const rows = await readAll(deps, table, keys, userId, haciendaId, orderColumn);

  const seen = new Set<string>();
  const doomed: string[] = [];
  for (const row of rows) {
    const key = keyText(row, keys);
    if (seen.has(key)) doomed.push(row.id);
    else seen.add(key);
  }

  for (let i = 0; i < doomed.length; i += DELETE_BATCH) {
    await deleteBatch(deps, table, userId, haciendaId, doomed.slice(i, i + DELETE_BATCH));
  }
  return { table, initial: rows.length, removed: doomed.length, remaining: rows.length - doomed.length };
}

/** Cleans the six tables one after the other; the first failure ends the run. */
export async function cleanupAllDuplicates(
  deps: CleanupDeps = defaultDeps,
): Promise<DuplicateCleanupResult[]> {
  const results: DuplicateCleanupResult[] = [];
  for (const { table, keys } of CLEANUP_TABLES) {
    results.push(await removeDuplicates(table, keys, 'id', deps));
  }
  return results;
}
