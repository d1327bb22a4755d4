// The panel's way to the backup export and import, loaded the first time either is used.
import type { ImportResult } from './importResultText';
import type { ExportProgress, ImportProgress } from './backup';

type BackupPiece = typeof import('./backup');
let piece: Promise<BackupPiece> | null = null;

function loadBackup(): Promise<BackupPiece> {
  piece ??= import('./backup').catch((error: unknown) => {
    piece = null;
    throw error;
  });
  return piece;
}

/** Imports a backup file's text into the active farm, never overwriting. */
export async function importBackupText(text: string): Promise<ImportResult> {
  return (await loadBackup()).importBackup(text, false);
}

/** Imports a backup file of any size into the account as one job, never overwriting. */
export async function importBackupFile(
  file: Blob,
  onProgress?: (progress: ImportProgress) => void,
): Promise<ImportResult> {
  return (await loadBackup()).importBackupFile(file, onProgress, false);
}

/** Builds and saves the farm's backup as it reads it; resolves with the export's status text. */
export async function downloadBackup(onProgress?: (progress: ExportProgress) => void): Promise<string> {
  return (await loadBackup()).exportBackup(undefined, onProgress);
}
