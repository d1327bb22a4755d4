// The panel's way to the backup export and import, loaded the first time either is used.
import type { ImportResult } from './importResultText';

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

/** Builds and saves the farm's backup; resolves with the export's status text. */
export async function downloadBackup(): Promise<string> {
  return (await loadBackup()).exportBackup();
}
