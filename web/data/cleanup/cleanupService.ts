// Removes the active farm's true copies: rows of one table equal in every column but the id, the
// timestamps and the profile stamp, keeping the earliest of each group. The database first says
// what would go; the user confirms that count; the delete is handed the same ids back and
// refuses, deleting nothing, if the copies are no longer exactly those.
import type { SupabaseClient } from '@supabase/supabase-js';
import { supabase } from '@/core/supabase';
import { getServiceContext, type ServiceContext } from '@/core/serviceContext';

export interface DuplicateCleanupResult {
  table: string;
  initial: number;
  removed: number;
  remaining: number;
}

/** What a clean-up would remove, per table, with the ids the confirmation hands back. */
export interface DuplicateCleanupPlan {
  farmId: string;
  tables: (DuplicateCleanupResult & { ids: string[] })[];
  total: number;
}

/** The tables' names as the user reads them, in the order they are cleaned. */
export const CLEANUP_TABLE_LABELS: Readonly<Record<string, string>> = {
  sales: 'Ventas',
  treatments: 'Tratamientos',
  births: 'Nacimientos',
  inventory_movements: 'Movimientos de inventario',
  personnel: 'Personal',
  payroll_payments: 'Pagos de nómina',
};

export const NO_ACTIVE_FARM = 'No hay una hacienda activa: elige una hacienda antes de eliminar duplicados.';

export interface CleanupDeps {
  client: SupabaseClient;
  context: () => Promise<ServiceContext>;
}

const defaultDeps: CleanupDeps = { client: supabase, context: getServiceContext };

async function activeFarm(deps: CleanupDeps): Promise<string> {
  const { haciendaId } = await deps.context();
  if (!haciendaId) throw new Error(NO_ACTIVE_FARM);
  return haciendaId;
}

/** Counts the copies of the active farm, per table, deleting nothing. */
export async function previewDuplicateCleanup(
  deps: CleanupDeps = defaultDeps,
): Promise<DuplicateCleanupPlan> {
  const farmId = await activeFarm(deps);
  const { data, error } = await deps.client.rpc('duplicate_cleanup_preview', { p_hacienda_id: farmId });
  if (error) throw error;
  const tables = (data ?? []) as DuplicateCleanupPlan['tables'];
  return { farmId, tables, total: tables.reduce((sum, t) => sum + t.removed, 0) };
}

/** Deletes exactly the copies the confirmed plan counted; the database refuses if they changed. */
export async function cleanupAllDuplicates(
  plan: DuplicateCleanupPlan,
  deps: CleanupDeps = defaultDeps,
): Promise<DuplicateCleanupResult[]> {
  const { data, error } = await deps.client.rpc('cleanup_duplicates', {
    p_hacienda_id: plan.farmId,
    p_ids: Object.fromEntries(plan.tables.map((t) => [t.table, t.ids])),
  });
  if (error) throw error;
  return (data ?? []) as DuplicateCleanupResult[];
}

/** The confirmation's text: per table with copies, how many rows go. */
export function cleanupPreviewText(plan: DuplicateCleanupPlan): string {
  const lines = plan.tables
    .filter((t) => t.removed > 0)
    .map((t) => `• ${CLEANUP_TABLE_LABELS[t.table] ?? t.table}: ${t.removed} de ${t.initial}`);
  return [
    `Se eliminarán ${plan.total} registros duplicados (se conserva uno de cada grupo de copias exactas):`,
    ...lines,
    'Esta acción no se puede deshacer.',
  ].join('\n');
}
