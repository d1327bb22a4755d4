import type { PresetConfig, ReportPreset } from './presetService';
import { failureText } from '@/ui/notices/failureText';

export const enabledColumnCount = (config: PresetConfig) =>
  (config.columnConfig ?? []).filter((e) => e.enabled).length;

/** "<columns> col · <rows> filas · <mode>" of a preset's menu line. */
export function presetSummary(config: PresetConfig): string {
  const ids = config.selectedIds ?? [];
  return `${enabledColumnCount(config)} col · ${ids.length ? ids.length : 'todas'} filas · ${config.mode}`;
}

export function deleteQuestion(preset: ReportPreset): string {
  const label = preset.is_shared ? `compartido "${preset.name}" (de toda la hacienda)` : `"${preset.name}"`;
  return `Eliminar preset ${label}?`;
}

export function errorText(error: unknown, fallback: string): string {
  return failureText(error, fallback);
}
