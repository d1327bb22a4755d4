// The backup: download of the active farm's data and restore of a backup file.
export {
  exportBackup,
  exportNormalizedBackup,
  saveBackupFile,
  backupFileName,
  type BackupExportResult,
} from './exportBackup';
export {
  importBackup,
  readImportStats,
  EMPTY_IMPORT_STATS,
  type ImportResult,
  type ImportStats,
} from './importBackup';
export {
  normalizeBackup,
  normalizeBackupBuyers,
  backupText,
  backupDate,
  type BackupImportPayload,
} from './normalizeBackup';
export { backupNumber } from './backupNumber';
