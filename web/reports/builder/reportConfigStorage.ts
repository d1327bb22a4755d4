import type { ReportConfig } from '../reportTypes';

const MODES = ['all', 'filtered', 'selected'];
const FORMATS = ['pdf', 'xlsx', 'jpg', 'csv'];

export function reportStorageKey(moduleId: string, scopeKey: string): string {
  return scopeKey ? `report-preset:${moduleId}:${scopeKey}` : `report-preset:${moduleId}`;
}

/** The stored configuration when it passes the checks; else null (storage may be refused). */
export function readReportConfig(key: string): ReportConfig | null {
  try {
    const text = localStorage.getItem(key);
    if (!text) return null;
    const value = JSON.parse(text) as Partial<ReportConfig> | null;
    if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
    if (value.version !== 1) return null;
    if (!Array.isArray(value.columnConfig) || !Array.isArray(value.selectedIds)) return null;
    if (!MODES.includes(value.mode as string) || !FORMATS.includes(value.format as string)) return null;
    return value as ReportConfig;
  } catch {
    return null;
  }
}

export function writeReportConfig(key: string, config: ReportConfig): void {
  try {
    localStorage.setItem(key, JSON.stringify(config));
  } catch {
    // A full or refused storage only loses the remembered choices.
  }
}

export function removeReportConfig(key: string): void {
  try {
    localStorage.removeItem(key);
  } catch {
    // Nothing to forget.
  }
}
