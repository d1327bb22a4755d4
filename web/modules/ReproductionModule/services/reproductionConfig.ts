// The farm's reproduction parameters: stored per farm (or account-wide) and copied locally, so a
// database without the table still keeps what the user set.
import { supabase } from '@/core/supabase';
import { getServiceContext } from '@/core/serviceContext';

export interface ReproductionConfig {
  vacuno: { vwpDays: number };
  bufala: { vwpDays: number };
  estrusCycleDays: number;
  firstPregnancyCheckDays: number;
  pregnancyRecheckDays: number;
  visibilityWindowDays: number;
}

export interface ReproductionConfigRow {
  vacuno_vwp_days: number;
  bufala_vwp_days: number;
  estrus_cycle_days: number;
  first_pregnancy_check_days: number;
  pregnancy_recheck_days: number;
  visibility_window_days: number;
}

type Column = keyof ReproductionConfigRow;

export const REPRODUCTION_CONFIG_FIELDS: {
  column: Column;
  label: string;
  min: number;
  max: number;
  default: number;
}[] = [
  { column: 'vacuno_vwp_days', label: 'VWP vacuno (dias)', min: 20, max: 180, default: 50 },
  { column: 'bufala_vwp_days', label: 'VWP bufala (dias)', min: 20, max: 180, default: 60 },
  { column: 'estrus_cycle_days', label: 'Ciclo estral (dias)', min: 10, max: 40, default: 21 },
  { column: 'first_pregnancy_check_days', label: 'Chequeo inicial (dias)', min: 15, max: 90, default: 30 },
  { column: 'pregnancy_recheck_days', label: 'Rechequeo (dias)', min: 30, max: 120, default: 60 },
  { column: 'visibility_window_days', label: 'Ventana visible (dias)', min: 7, max: 180, default: 45 },
];

const COLUMNS = REPRODUCTION_CONFIG_FIELDS.map((field) => field.column).join(', ');

export function reproductionConfigToRow(config: ReproductionConfig): ReproductionConfigRow {
  return {
    vacuno_vwp_days: config.vacuno.vwpDays,
    bufala_vwp_days: config.bufala.vwpDays,
    estrus_cycle_days: config.estrusCycleDays,
    first_pregnancy_check_days: config.firstPregnancyCheckDays,
    pregnancy_recheck_days: config.pregnancyRecheckDays,
    visibility_window_days: config.visibilityWindowDays,
  };
}

function fromValues(values: ReproductionConfigRow): ReproductionConfig {
  return {
    vacuno: { vwpDays: values.vacuno_vwp_days },
    bufala: { vwpDays: values.bufala_vwp_days },
    estrusCycleDays: values.estrus_cycle_days,
    firstPregnancyCheckDays: values.first_pregnancy_check_days,
    pregnancyRecheckDays: values.pregnancy_recheck_days,
    visibilityWindowDays: values.visibility_window_days,
  };
}

export const DEFAULT_REPRODUCTION_CONFIG: ReproductionConfig = fromValues(
  Object.fromEntries(
    REPRODUCTION_CONFIG_FIELDS.map((f) => [f.column, f.default]),
  ) as unknown as ReproductionConfigRow,
);

/** A stored row or local copy, each value rounded (halves up) and clamped; unreadable ones default. */
export function reproductionConfigFromRow(
  row: Partial<Record<Column, unknown>> | null | undefined,
): ReproductionConfig {
  if (!row) return DEFAULT_REPRODUCTION_CONFIG;
  const values = {} as ReproductionConfigRow;
  for (const field of REPRODUCTION_CONFIG_FIELDS) {
    const number = Number(row[field.column]);
    values[field.column] = Number.isFinite(number)
      ? Math.min(field.max, Math.max(field.min, Math.floor(number + 0.5)))
      : field.default;
  }
  return fromValues(values);
}

export function reproductionConfigStorageKey(userId: string | null, haciendaId: string | null): string {
  if (!userId) return 'reproduction-config';
  return haciendaId ? `reproduction-config:${userId}:${haciendaId}` : `reproduction-config:${userId}`;
}

function readLocalCopy(key: string): Record<string, unknown> | null {
  try {
    const text = window.localStorage.getItem(key);
    if (!text) return null;
    const parsed = JSON.parse(text) as unknown;
    return parsed && typeof parsed === 'object' ? (parsed as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

function writeLocalCopy(key: string, config: ReproductionConfig): void {
  try {
    window.localStorage.setItem(key, JSON.stringify(reproductionConfigToRow(config)));
  } catch {
    // The browser refused the copy; the stored row still holds the values.
  }
}

export function isReproductionConfigNotDeployed(
  error: { code?: string | null; message?: string | null } | null,
) {
  if (!error) return false;
  if (['42P01', 'PGRST205', 'PGRST202'].includes(error.code ?? '')) return true;
  return /relation\s+["']?reproduction_config["']?\s+does not exist/.test(
    (error.message ?? '').toLowerCase(),
  );
}

class NotDeployed extends Error {}

export async function loadReproductionConfig(): Promise<ReproductionConfig> {
  const { userId, haciendaId } = await getServiceContext();
  const key = reproductionConfigStorageKey(userId, haciendaId);
  const read = async (farm: string | null) => {
    const query = supabase.from('reproduction_config').select(COLUMNS).eq('user_id', userId);
    const { data, error } = await (farm ? query.eq('hacienda_id', farm) : query.is('hacienda_id', null))
      .limit(1)
      .maybeSingle();
    if (error) throw isReproductionConfigNotDeployed(error) ? new NotDeployed() : error;
    return data as Partial<Record<Column, unknown>> | null;
  };
  try {
    let row = haciendaId ? await read(haciendaId) : null;
    if (!row) row = await read(null);
    const config = reproductionConfigFromRow(row);
    writeLocalCopy(key, config);
    return config;
  } catch (error) {
    const local = readLocalCopy(key);
    if (local) return reproductionConfigFromRow(local);
    if (error instanceof NotDeployed) return DEFAULT_REPRODUCTION_CONFIG;
    throw new Error((error as { message?: string }).message || 'No se pudo cargar la configuracion');
  }
}

/** Stores the values as they stand; the conflict target finds the farm's or the account-wide row. */
export async function saveReproductionConfig(config: ReproductionConfig): Promise<ReproductionConfig> {
  const { userId, haciendaId } = await getServiceContext();
  const key = reproductionConfigStorageKey(userId, haciendaId);
  const { error } = await supabase
    .from('reproduction_config')
    .upsert(
      { user_id: userId, hacienda_id: haciendaId ?? null, ...reproductionConfigToRow(config) },
      { onConflict: 'user_id,hacienda_id' },
    );
  if (error && !isReproductionConfigNotDeployed(error)) {
    throw new Error(error.message || 'No se pudo guardar la configuracion');
  }
  writeLocalCopy(key, config);
  return config;
}
