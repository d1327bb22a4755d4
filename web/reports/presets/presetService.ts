import { supabase } from '@/core/supabase';
import type { ColumnConfigEntry, ReportFormat, RowMode } from '../reportTypes';

/** What applying a preset restores. */
export interface PresetConfig {
  columnConfig: ColumnConfigEntry[];
  selectedIds: string[];
  mode: RowMode;
  format: ReportFormat;
}

export interface ReportPreset {
  id: string;
  name: string;
  config: PresetConfig;
  updated_at: string;
  hacienda_id: string | null;
  is_shared: boolean;
  owner_user_id: string | null;
}

export const PRESETS_NOT_ENABLED = 'La función de presets aún no está habilitada en la base de datos.';

interface DbError {
  code?: string;
  message?: string;
}

/** An older database without the preset functions (or their table). */
export function isMissingFunctionError(error: unknown): boolean {
  const e = (error ?? {}) as DbError;
  const message = typeof e.message === 'string' ? e.message : '';
  return (
    e.code === '42883' ||
    e.code === '42P01' ||
    message.includes('does not exist') ||
    message.includes('schema cache')
  );
}

type PresetRow = Partial<ReportPreset> & {
  id: string;
  name: string;
  config: PresetConfig;
  updated_at: string;
};

function toPreset(row: PresetRow, serverTellsOwner: boolean): ReportPreset {
  return {
    id: row.id,
    name: row.name,
    config: row.config,
    updated_at: row.updated_at,
    hacienda_id: row.hacienda_id ?? null,
    is_shared: serverTellsOwner ? (row.is_shared ?? false) : false,
    owner_user_id: serverTellsOwner ? (row.owner_user_id ?? null) : null,
  };
}

export async function listReportPresets(
  moduleId: string,
  haciendaId: string | null,
): Promise<{ available: boolean; presets: ReportPreset[] }> {
  const first = await supabase.rpc('list_report_presets', { p_module: moduleId, p_hacienda_id: haciendaId });
  if (!first.error)
    return { available: true, presets: ((first.data ?? []) as PresetRow[]).map((r) => toPreset(r, true)) };
  if (!isMissingFunctionError(first.error)) throw first.error;
  const older = await supabase.rpc('list_report_presets', { p_module: moduleId });
  if (!older.error)
    return { available: true, presets: ((older.data ?? []) as PresetRow[]).map((r) => toPreset(r, false)) };
  if (isMissingFunctionError(older.error)) return { available: false, presets: [] };
  throw older.error;
}

function single(data: unknown): PresetRow {
  return (Array.isArray(data) ? data[0] : data) as PresetRow;
}

export async function saveReportPreset(
  moduleId: string,
  name: string,
  config: PresetConfig,
  haciendaId: string | null,
  share: boolean,
): Promise<ReportPreset> {
  const args = { p_module: moduleId, p_name: name.trim(), p_config: config, p_hacienda_id: haciendaId };
  const first = await supabase.rpc('save_report_preset', share ? { ...args, p_is_shared: true } : args);
  if (!first.error) return toPreset(single(first.data), true);
  if (!isMissingFunctionError(first.error)) throw first.error;
  if (!share) throw new Error(PRESETS_NOT_ENABLED);
  // An older function without sharing: the preset is kept private.
  const privateSave = await supabase.rpc('save_report_preset', args);
  if (!privateSave.error) return toPreset(single(privateSave.data), true);
  if (isMissingFunctionError(privateSave.error)) throw new Error(PRESETS_NOT_ENABLED);
  throw privateSave.error;
}

export async function deleteReportPreset(id: string): Promise<void> {
  const { error } = await supabase.rpc('delete_report_preset', { p_id: id });
  if (!error) return;
  if (isMissingFunctionError(error)) throw new Error(PRESETS_NOT_ENABLED);
  throw error;
}
