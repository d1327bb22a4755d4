// The backup download: every list of the active farm, read page by page and written to the file
// as it is read.
import { failureText } from '@/ui/notices/failureText';
import { farmToday, openFileWriter, saveFile, type FileWriter } from '@/platform/bridge';
import {
  BackupExportError,
  planBackup,
  writeBackup,
  type BackupPlan,
  type ExportProgress,
} from './streamBackup';

export { BACKUP_PAGE_ROWS, NO_ACTIVE_FARM, unreadTablesMessage, type ExportProgress } from './streamBackup';

export interface BackupExportResult {
  success: boolean;
  data?: string;
  error?: string;
}

/** The document of the signed-in user's active farm as one text; never fails outward. */
export async function exportNormalizedBackup(
  now: () => Date = () => new Date(),
): Promise<BackupExportResult> {
  console.log('Exporting normalized backup from Supabase...');
  try {
    const plan = await planBackup();
    const parts: string[] = [];
    await writeBackup(plan, async (text) => void parts.push(text), now());
    return { success: true, data: parts.join('') };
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

export const WRITE_FAILED = (why: string) =>
  `No se pudo escribir el archivo del respaldo (${why}). Revisa que haya espacio libre y que la carpeta elegida se pueda escribir, y vuelve a intentar; el archivo a medias quedó vacío.`;

/**
 * The panel's "Descargar Backup": writes the document into the file as the farm is read and
 * answers the outcome text ("✅ …" or "❌ …"). Nothing is asked of the user before every table
 * has been found readable; a failure midway leaves no file that looks whole. Never fails
 * outward; the caller marks itself busy around it.
 */
export async function exportBackup(
  now: () => Date = () => new Date(),
  onProgress?: (progress: ExportProgress) => void,
): Promise<string> {
  let plan: BackupPlan;
  try {
    plan = await planBackup();
  } catch (error) {
    console.error('Export failed:', error);
    return `❌ Error: ${failureText(error)}`;
  }
  const started = now();
  const fileName = backupFileName(started);
  let file: FileWriter;
  try {
    file = await openFileWriter(fileName, 'application/json');
  } catch (error) {
    // The save dialog was closed without a file, or none could be opened.
    console.error('Error downloading JSON:', error);
    console.error('Export failed:', error);
    return '❌ Error al exportar';
  }
  try {
    await writeBackup(plan, (text) => file.write(text), started, onProgress);
    await file.close();
    return `✅ Backup descargado: ${fileName}`;
  } catch (error) {
    await file.abort();
    console.error('Export failed:', error);
    if (error instanceof BackupExportError) return `❌ Error: ${error.message}`;
    return `❌ Error: ${WRITE_FAILED(failureText(error))}`;
  }
}
