// The backup download: every list of the active farm read whole, written as one JSON file.
import { supabase } from '@/core/supabase';
import { getServiceContext } from '@/core/serviceContext';
import { readAllRows } from '@/core/readAllRows';
import { farmToday, saveFile } from '@/platform/bridge';
import { failureText } from '@/ui/notices/failureText';
import {
  BACKUP_LISTS,
  BACKUP_READ_ORDER,
  buildBackupBundle,
  bundleText,
  type BackupRows,
} from './backupDocument';
import type { Row } from './rowRules';

export interface BackupExportResult {
  success: boolean;
  data?: string;
  error?: string;
}

/** Rows asked for per request; a server cap below it only means more pages. */
export const BACKUP_PAGE_ROWS = 1000;
/** Tables read at the same time. */
const BACKUP_READ_CONCURRENCY = 4;

export const NO_ACTIVE_FARM = 'No hay una hacienda activa. Elige una hacienda y vuelve a intentar.';

export const unreadTablesMessage = (tables: string[]) =>
  `No se pudieron leer las tablas ${tables.join(', ')}. No se guardó ningún archivo; revisa la conexión y vuelve a intentar.`;

/** Every row of one table for the user (where the table has an owner) and farm, in primary-key order. */
const readWholeTable = (table: string, select: string, userId: string | null, haciendaId: string) =>
  readAllRows<Row>(async (from, to) => {
    let query = supabase.from(table).select(select);
    if (userId !== null) query = query.eq('user_id', userId);
    const { data, error } = await query.eq('hacienda_id', haciendaId).order('id').range(from, to);
    return { data: data as unknown as Row[] | null, error };
  }, BACKUP_PAGE_ROWS);

/** The document of the signed-in user's active farm; never fails outward. */
export async function exportNormalizedBackup(
  now: () => Date = () => new Date(),
): Promise<BackupExportResult> {
  console.log('Exporting normalized backup from Supabase...');
  try {
    const { userId, haciendaId } = await getServiceContext();
    // Without a farm the reads would gather every farm of the user into one file.
    if (!haciendaId) return { success: false, error: NO_ACTIVE_FARM };
    const selectOf = new Map(BACKUP_LISTS.map((entry) => [entry.table, entry.select]));
    const byFarmOnly = new Set(BACKUP_LISTS.filter((entry) => entry.byUser === false).map((e) => e.table));
    // A few tables at a time: a large farm's pages would otherwise crowd the gateway at once.
    const answers: PromiseSettledResult<Row[]>[] = new Array(BACKUP_READ_ORDER.length);
    let next = 0;
    await Promise.all(
      Array.from({ length: BACKUP_READ_CONCURRENCY }, async () => {
        while (next < BACKUP_READ_ORDER.length) {
          const i = next++;
          const table = BACKUP_READ_ORDER[i];
          [answers[i]] = await Promise.allSettled([
            readWholeTable(
              table,
              selectOf.get(table) ?? '*',
              byFarmOnly.has(table) ? null : userId,
              haciendaId,
            ),
          ]);
        }
      }),
    );
    const rowsByTable: BackupRows = {};
    const unread: string[] = [];
    answers.forEach((answer, i) => {
      const table = BACKUP_READ_ORDER[i];
      if (answer.status === 'fulfilled') rowsByTable[table] = answer.value;
      else unread.push(table);
    });
    // A list missing from a backup would pass for an empty one at restore time.
    if (unread.length > 0) return { success: false, error: unreadTablesMessage(unread) };
    return { success: true, data: bundleText(buildBackupBundle(rowsByTable, now())) };
  } catch (error) {
    console.error('Export failed:', error);
    return { success: false, error: failureText(error) };
  }
}

/** corralixcloud_backup_<the farm's yyyy-mm-dd>.json */
export const backupFileName = (now: Date = new Date()) => `corralixcloud_backup_${farmToday(now)}.json`;

/** Saves the document's UTF-8 bytes; a failed or cancelled save is logged and passed on. */
export async function saveBackupFile(text: string, fileName: string): Promise<string> {
  try {
    return await saveFile(fileName, new TextEncoder().encode(text), 'application/json');
  } catch (error) {
    console.error('Error downloading JSON:', error);
    throw error;
  }
}

/**
 * The panel's "Descargar Backup": builds the document, saves it and answers the outcome text
 * ("✅ …" or "❌ …"). Never fails outward; the caller marks itself busy around it.
 */
export async function exportBackup(now: () => Date = () => new Date()): Promise<string> {
  try {
    const result = await exportNormalizedBackup(now);
    if (!result.success || !result.data) return `❌ Error: ${result.error ?? ''}`;
    const fileName = backupFileName(now());
    await saveBackupFile(result.data, fileName);
    return `✅ Backup descargado: ${fileName}`;
  } catch (error) {
    console.error('Export failed:', error);
    return '❌ Error al exportar';
  }
}
