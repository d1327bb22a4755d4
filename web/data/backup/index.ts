// The backup: download of the active farm's data and restore of a backup file, loaded on first use.
export { exportBackup, type ExportProgress } from './exportBackup';
export { importBackup, type ImportResult } from './importBackup';
export { importBackupFile, type ImportProgress } from './importJob';
