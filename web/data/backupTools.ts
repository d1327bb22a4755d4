// The panel's way to the backup export and import, loaded on first use.
import type { ImportResult } from './importResultText';

const NOT_AVAILABLE = 'El respaldo todavía no está disponible en esta versión.';

/** Imports a backup file's text into the active farm, never overwriting. */
export async function importBackupText(text: string): Promise<ImportResult> {
  void text;
  return { success: false, message: `❌ ${NOT_AVAILABLE}` };
}

/** Builds and saves the farm's backup; resolves with the export's status text. */
export async function downloadBackup(): Promise<string> {
  return `❌ Error: ${NOT_AVAILABLE}`;
}
