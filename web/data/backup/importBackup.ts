// Restores a backup file into the signed-in account: the page reads and normalises, two
// database functions write (the first all or nothing).
import { supabase } from '@/core/supabase';
import { getServiceContext } from '@/core/serviceContext';
import { failureText } from '@/ui/notices/failureText';
import { backupNumber } from './backupNumber';
import { normalizeBackup, WHOLE_ROW_GROUPS } from './normalizeBackup';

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

/** What the database did with one list of the file. */
export interface ListOutcome {
  added: number;
  skipped: number;
  refused: number;
  replaced?: number;
  foreign_ids?: number;
  /** Why rows were refused (the first few), as the database said it. */
  reasons?: string[];
}

export interface ImportResult {
  success: boolean;
  message: string;
  stats: ImportStats;
  /** Per list of the file, in the database's order; only after a success. */
  lists?: Record<string, ListOutcome>;
}

export const NOT_A_BACKUP =
  'El archivo no es un respaldo de Corralix: no tiene ninguna de las listas de un respaldo. Elige un archivo descargado con «Descargar Backup» o un respaldo de Corralix Local. No se importó nada.';
export const unknownSchema = (schema: unknown) =>
  `El archivo es de un formato de respaldo que esta versión no conoce («${String(schema)}»). Elige un respaldo descargado con «Descargar Backup». No se importó nada.`;
export const NOT_JSON =
  'El archivo está dañado o incompleto: no se puede leer como JSON. Elige el archivo de respaldo tal como se descargó. No se importó nada.';

/** Keys by which a document of this system holds its lists, the local edition's included. */
const KNOWN_LISTS = new Set([
  ...STAT_KEYS,
  'loans',
  'inventory_movements',
  'payroll_payments',
  'ventas',
  'tratamientos',
  'movimientos',
  'nacimientos',
  'personal',
  'nomina',
  'prestamos',
  'compradores',
  ...WHOLE_ROW_GROUPS,
]);

/** Why a parsed document is no backup of this system, or null when it is one. */
export function notABackup(doc: unknown): string | null {
  if (typeof doc !== 'object' || doc === null || Array.isArray(doc)) return NOT_A_BACKUP;
  const rec = doc as Record<string, unknown>;
  if ('schema' in rec && rec.schema !== 'normalized-v2') return unknownSchema(rec.schema);
  return Object.keys(rec).some((key) => KNOWN_LISTS.has(key)) ? null : NOT_A_BACKUP;
}

/** The per-list outcomes of the reply; anything unreadable is left out. */
function readListOutcomes(reply: unknown): Record<string, ListOutcome> {
  const lists = (reply as { lists?: unknown } | null)?.lists;
  if (typeof lists !== 'object' || lists === null) return {};
  const out: Record<string, ListOutcome> = {};
  for (const [name, value] of Object.entries(lists as Record<string, Record<string, unknown>>)) {
    if (typeof value !== 'object' || value === null) continue;
    out[name] = {
      added: backupNumber(value.added),
      skipped: backupNumber(value.skipped),
      refused: backupNumber(value.refused),
      replaced: backupNumber(value.replaced),
      foreign_ids: backupNumber(value.foreign_ids),
      reasons: Array.isArray(value.reasons) ? value.reasons.map(String) : [],
    };
  }
  return out;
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

export const importFailure = (message: string): ImportResult => ({
  success: false,
  message,
  stats: { ...EMPTY_IMPORT_STATS },
});
const failure = importFailure;

/** The outcome of a restore the database answered: per list, and in all. */
export function importResultOf(reply: unknown): ImportResult {
  const lists = readListOutcomes(reply);
  const stats: ImportStats = { ...EMPTY_IMPORT_STATS, ...readImportStats(reply) };
  stats.calendar_entries = lists.calendar_entries?.added ?? 0;
  const sum = (key: keyof ListOutcome) =>
    Object.values(lists).reduce((total, list) => total + ((list[key] as number | undefined) ?? 0), 0);
  const refused = sum('refused');
  return {
    success: true,
    stats,
    lists,
    message:
      `✅ Importación completada: ${sum('added')} registros agregados, ${sum('skipped')} ya estaban` +
      (refused > 0 ? `, ${refused} rechazados` : ''),
  };
}

/** Imports the text of a backup file; never fails outward. */
export async function importBackup(text: string, overwriteExisting = false): Promise<ImportResult> {
  try {
    await getServiceContext();
    let doc: unknown;
    try {
      doc = JSON.parse(text);
    } catch {
      return failure(`❌ Error: ${NOT_JSON}`);
    }
    const refusal = notABackup(doc);
    if (refusal) return failure(`❌ Error: ${refusal}`);
    const payload = normalizeBackup(doc);
    // The whole file goes in one call, restored all or nothing by the database.
    const first = await supabase.rpc('import_backup_bundle', {
      backup_payload: payload,
      overwrite_existing: overwriteExisting,
    });
    if (first.error) {
      const error = first.error as RpcError;
      // The gateway refuses an oversized body before the database sees it, in its own words.
      // The gateway's nesting limit, in its own English words: said as the page says it.
      if (first.status === 400 && /nested too deeply/i.test(error.message ?? ''))
        return failure(`❌ Error: ${TOO_DEEP}`);
      const message =
        first.status === 413 ? PAYLOAD_TOO_LARGE : error.message || 'Error desconocido en importación';
      if (isMissingImportFunction(error, message)) return failure(MISSING_IMPORT_FUNCTION);
      return failure(`❌ Error transaccional: ${message}`);
    }
    return importResultOf(first.data);
  } catch (error) {
    console.error('Import error:', error);
    // A document nested beyond what the client can serialise stops before anything is sent.
    if (error instanceof RangeError) return failure(`❌ Error: ${TOO_DEEP}`);
    return failure(`❌ Error: ${failureText(error)}`);
  }
}
