// Restores a backup file into the signed-in account: the page reads and normalises, two
// database functions write (the first all or nothing).
import { supabase } from '@/core/supabase';
import { getServiceContext } from '@/core/serviceContext';
import { failureText } from '@/ui/notices/failureText';
import { backupNumber } from './backupNumber';
import { normalizeBackup } from './normalizeBackup';

export const STAT_KEYS = [
  'sales',
  'treatments',
  'movements',
  'births',
  'personnel',
  'payroll',
  'buyers',
  'activities',
  'calendar_entries',
  'ceba_lotes',
  'ceba_animals',
  'ceba_weighings',
  'ceba_sales',
  'active_treatments',
] as const;

export type ImportStats = Record<(typeof STAT_KEYS)[number], number>;

export const EMPTY_IMPORT_STATS: Readonly<ImportStats> = Object.freeze(
  Object.fromEntries(STAT_KEYS.map((key) => [key, 0])) as ImportStats,
);

export interface ImportResult {
  success: boolean;
  message: string;
  stats: ImportStats;
}

export const MISSING_IMPORT_FUNCTION =
  '❌ Falta la función SQL transaccional. Ejecuta `supabase_import_transactional.sql` y vuelve a intentar.';

type ReplyCounts = Omit<ImportStats, 'calendar_entries'>;

/** The thirteen counts of the first function's reply; anything unreadable is 0. */
export function readImportStats(reply: unknown): ReplyCounts {
  const rec =
    typeof reply === 'object' && reply !== null && !Array.isArray(reply)
      ? (reply as Record<string, unknown>)
      : {};
  const counts = {} as ReplyCounts;
  for (const key of STAT_KEYS) {
    if (key !== 'calendar_entries') counts[key] = backupNumber(rec[key]);
  }
  return counts;
}

interface RpcError {
  code?: string;
  message?: string;
}

/** The function is not installed: the database's own words, or the gateway's PGRST202 naming it. */
function isMissingImportFunction(error: RpcError, message: string): boolean {
  const lower = message.toLowerCase();
  if (!lower.includes('import_backup_bundle')) return false;
  return lower.includes('does not exist') || error.code === 'PGRST202';
}

export const PAYLOAD_TOO_LARGE =
  'El respaldo es más grande de lo que el servidor acepta en una sola importación. Divide el archivo o pide ayuda al soporte.';
export const TOO_DEEP =
  'El archivo tiene datos anidados a demasiada profundidad y no se puede enviar. Revisa que sea un respaldo de Corralix.';

const failure = (message: string): ImportResult => ({
  success: false,
  message,
  stats: { ...EMPTY_IMPORT_STATS },
});

/** Imports the text of a backup file; never fails outward. */
export async function importBackup(text: string, overwriteExisting = false): Promise<ImportResult> {
  try {
    await getServiceContext();
    const payload = normalizeBackup(JSON.parse(text));
    const first = await supabase.rpc('import_backup_bundle', {
      backup_payload: payload,
      overwrite_existing: overwriteExisting,
    });
    if (first.error) {
      const error = first.error as RpcError;
      // The gateway refuses an oversized body before the database sees it, in its own words.
      const message =
        first.status === 413 ? PAYLOAD_TOO_LARGE : error.message || 'Error desconocido en importación';
      if (isMissingImportFunction(error, message)) return failure(MISSING_IMPORT_FUNCTION);
      return failure(`❌ Error transaccional: ${message}`);
    }
    const stats: ImportStats = { ...EMPTY_IMPORT_STATS, ...readImportStats(first.data) };
    let counted: (keyof ImportStats)[] = STAT_KEYS.filter((key) => key !== 'calendar_entries');
    const haciendaId = (first.data as Record<string, unknown> | null)?.hacienda_id;
    if (typeof haciendaId === 'string') {
      const second = await supabase.rpc('import_backup_calendar_entries_for_user', {
        backup_payload: payload,
        p_hacienda_id: haciendaId,
      });
      if (second.error) {
        console.warn('calendar_entries import failed (non-fatal):', second.error.message);
      } else if (typeof second.data === 'number') {
        stats.calendar_entries = second.data;
        counted = [...STAT_KEYS];
      }
    }
    const total = counted.reduce((sum, key) => sum + stats[key], 0);
    return {
      success: true,
      stats,
      message: `✅ Importación completada (transaccional): ${total} registros migrados`,
    };
  } catch (error) {
    console.error('Import error:', error);
    // A document nested beyond what the client can serialise stops before anything is sent.
    if (error instanceof RangeError) return failure(`❌ Error: ${TOO_DEEP}`);
    return failure(`❌ Error: ${failureText(error)}`);
  }
}
