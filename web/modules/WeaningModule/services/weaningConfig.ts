import { supabase } from '@/core/supabase';
import { getServiceContext } from '@/core/serviceContext';
import type { WeaningConfig } from './weaningTypes';

export const DEFAULT_VISIBILITY_WINDOW_DAYS = 90;
const LEGACY_KEY = 'weaning-config';

/** A whole number of days from 1 to 365; anything that is not a finite number gives 90. */
export function clampVisibilityWindow(value: unknown): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return DEFAULT_VISIBILITY_WINDOW_DAYS;
  return Math.min(365, Math.max(1, Math.round(value)));
}

/** The window of a stored object, whichever of its two spellings it carries. */
export function normalizeWeaningConfig(stored: unknown): WeaningConfig {
  const object = (stored && typeof stored === 'object' ? stored : {}) as Record<string, unknown>;
  const camel = object.visibilityWindowDays;
  const snake = object.visibility_window_days;
  let raw: unknown = DEFAULT_VISIBILITY_WINDOW_DAYS;
  if (typeof camel === 'number') raw = camel;
  else if (typeof snake === 'number') raw = snake;
  else if (typeof camel === 'string') raw = Number(camel);
  else if (typeof snake === 'string') raw = Number(snake);
  return { visibilityWindowDays: clampVisibilityWindow(raw) };
}

export function weaningConfigStorageKey(userId?: string | null, haciendaId?: string | null): string {
  if (!userId) return LEGACY_KEY;
  return haciendaId ? `${LEGACY_KEY}:${userId}:${haciendaId}` : `${LEGACY_KEY}:${userId}`;
}

export function cacheWeaningConfig(
  config: WeaningConfig,
  userId?: string | null,
  haciendaId?: string | null,
): void {
  try {
    window.localStorage.setItem(weaningConfigStorageKey(userId, haciendaId), JSON.stringify(config));
  } catch {
    // Storage refused: the window is still returned, only not remembered here.
  }
}

export function readCachedWeaningConfig(userId?: string | null, haciendaId?: string | null): WeaningConfig {
  try {
    const key = weaningConfigStorageKey(userId, haciendaId);
    let value = window.localStorage.getItem(key);
    if (value == null && userId) {
      const legacy = window.localStorage.getItem(LEGACY_KEY);
      if (legacy != null) {
        window.localStorage.setItem(key, legacy);
        window.localStorage.removeItem(LEGACY_KEY);
        value = legacy;
      }
    }
    return value == null
      ? { visibilityWindowDays: DEFAULT_VISIBILITY_WINDOW_DAYS }
      : normalizeWeaningConfig(JSON.parse(value));
  } catch {
    return { visibilityWindowDays: DEFAULT_VISIBILITY_WINDOW_DAYS };
  }
}

function isWeaningConfigColumnMissing(error: { message?: string | null }): boolean {
  const text = String(error.message ?? '').toLowerCase();
  return ['weaning_config', 'column', 'schema cache', 'pgrst'].some((part) => text.includes(part));
}

export async function loadWeaningConfig(): Promise<WeaningConfig> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await supabase.from('user_settings').select('weaning_config').maybeSingle();
  if (error) {
    if (error.code === 'PGRST116' || isWeaningConfigColumnMissing(error))
      return readCachedWeaningConfig(userId, haciendaId);
    throw error;
  }
  const config = normalizeWeaningConfig((data as { weaning_config?: unknown } | null)?.weaning_config);
  cacheWeaningConfig(config, userId, haciendaId);
  return config;
}

export async function saveWeaningConfig(input: { visibilityWindowDays?: unknown }): Promise<WeaningConfig> {
  const { userId, haciendaId } = await getServiceContext();
  const config = normalizeWeaningConfig(input);
  const { error } = await supabase.from('user_settings').upsert(
    {
      weaning_config: { visibility_window_days: config.visibilityWindowDays },
      updated_at: new Date().toISOString(),
    },
    { onConflict: 'user_id' },
  );
  if (error && !isWeaningConfigColumnMissing(error)) throw error;
  cacheWeaningConfig(config, userId, haciendaId);
  return config;
}
