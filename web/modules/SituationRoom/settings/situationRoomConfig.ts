// One user's dashboard settings: the record, its repair from whatever was stored, its load and save.
import { supabase } from '@/core/supabase';
import { confirmUser } from '@/core/hacienda/haciendaRemote';
import { requireSignedInUserId } from '@/core/signedInUser';
import { ALERT_KEYS, KPI_KEYS, RANKING_KEYS } from '../data/situationTypes';
import { failureText, SESSION_ENDED_TEXT } from '@/ui/notices/failureText';

export type SituationOpMode = 'lecheria' | 'ceba' | 'mixto';
export const SITUATION_OP_MODES: readonly SituationOpMode[] = ['lecheria', 'ceba', 'mixto'];

export interface SituationRoomConfig {
  default_op_mode: SituationOpMode;
  layers: { alerts: boolean; kpis: boolean; rankings: boolean };
  // Stored keys outside the six are kept and written back, whatever their value.
  alerts: Record<string, unknown>;
  kpis: { milk_per_day: boolean; gdp_ceba: boolean; pregnancy_rate: boolean };
  rankings: Record<string, unknown>;
}

const allOn = (keys: readonly string[]) => Object.fromEntries(keys.map((k) => [k, true]));

export const DEFAULT_SITUATION_ROOM_CONFIG: SituationRoomConfig = Object.freeze({
  default_op_mode: 'mixto',
  layers: { alerts: true, kpis: true, rankings: true },
  alerts: allOn(ALERT_KEYS),
  kpis: { milk_per_day: true, gdp_ceba: true, pregnancy_rate: true },
  rankings: allOn(RANKING_KEYS),
}) as SituationRoomConfig;

const defaults = (): SituationRoomConfig => structuredClone(DEFAULT_SITUATION_ROOM_CONFIG);
const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

export function normalizeKpiToggles(stored: unknown): SituationRoomConfig['kpis'] {
  const kpis = { ...DEFAULT_SITUATION_ROOM_CONFIG.kpis };
  if (!isRecord(stored)) return kpis;
  for (const key of KPI_KEYS) {
    if (typeof stored[key] === 'boolean') kpis[key] = stored[key];
  }
  return kpis;
}

export function normalizeSituationRoomConfig(stored: unknown): SituationRoomConfig {
  if (!isRecord(stored)) return defaults();
  const mode = stored.default_op_mode;
  const layers = isRecord(stored.layers) ? stored.layers : {};
  const layer = (key: 'alerts' | 'kpis' | 'rankings') => (layers[key] ?? true) as boolean;
  return {
    default_op_mode: SITUATION_OP_MODES.includes(mode as SituationOpMode)
      ? (mode as SituationOpMode)
      : 'mixto',
    layers: { alerts: layer('alerts'), kpis: layer('kpis'), rankings: layer('rankings') },
    alerts: { ...allOn(ALERT_KEYS), ...(isRecord(stored.alerts) ? stored.alerts : {}) },
    kpis: normalizeKpiToggles(stored.kpis),
    rankings: { ...allOn(RANKING_KEYS), ...(isRecord(stored.rankings) ? stored.rankings : {}) },
  };
}

interface ConfigRead {
  config: SituationRoomConfig;
  /** Set when the stored record could not be read; the editor must not save over it. */
  error?: string;
}

/** The stored record, or the defaults with the reason it could not be read. */
export async function readSituationRoomConfig(): Promise<ConfigRead> {
  try {
    // A check that cannot reach the server fails with that cause, below; it never passes for
    // nobody signed in, which would hand the editor defaults it could save over the stored row.
    const user = await confirmUser();
    if (!user) return { config: defaults(), error: SESSION_ENDED_TEXT };
    const { data, error } = await supabase
      .from('user_settings')
      .select('situation_room_config')
      .eq('user_id', user.id)
      .maybeSingle();
    if (error && error.code !== 'PGRST116') {
      console.warn('loadSituationRoomConfig: falling back to defaults', error);
      return { config: defaults(), error: failureText(error, 'No se pudo leer la configuración') };
    }
    return {
      config: normalizeSituationRoomConfig(
        (data as { situation_room_config?: unknown } | null)?.situation_room_config,
      ),
    };
  } catch (error) {
    console.warn('loadSituationRoomConfig: unexpected error', error);
    return {
      config: defaults(),
      error: failureText(error, 'No se pudo leer la configuración'),
    };
  }
}

/** The signed-in user's settings; any failure gives the defaults, so the dashboard always draws. */
export async function loadSituationRoomConfig(): Promise<SituationRoomConfig> {
  return (await readSituationRoomConfig()).config;
}

export async function saveSituationRoomConfig(config: SituationRoomConfig): Promise<void> {
  const userId = await requireSignedInUserId();
  const { error } = await supabase
    .from('user_settings')
    .upsert(
      { user_id: userId, situation_room_config: config, updated_at: new Date().toISOString() },
      { onConflict: 'user_id' },
    );
  if (error) throw error;
}
