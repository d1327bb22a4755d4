// The backup: download of the active farm's data and restore of a backup file, loaded on first use.
export { exportBackup } from './exportBackup';
export { importBackup, type ImportResult } from './importBackup';
