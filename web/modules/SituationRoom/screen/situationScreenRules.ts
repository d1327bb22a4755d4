import type {
  SituationAlertKey,
  SituationKpiKey,
  SituationKpiPeriod,
  SituationRankingKey,
  SituationRoomData,
} from '../data/situationTypes';
import type { SituationOpMode } from '../settings/situationRoomConfig';

export const SITUATION_ALERT_KEYS: readonly SituationAlertKey[] = [
  'treatments_overdue',
  'cows_open_no_heat',
  'pregnancy_no_diagnosis',
  'animals_no_weighing',
  'documents_expiring',
  'mortality_30d',
];
export const SITUATION_KPI_KEYS: readonly SituationKpiKey[] = ['milk_per_day', 'gdp_ceba', 'pregnancy_rate'];
export const CEBA_ONLY_KEYS: readonly string[] = [
  'gdp_ceba',
  'top_gdp_ceba',
  'bottom_gdp_ceba',
  'ceba_days_by_lote',
];
export const DAIRY_ONLY_KEYS: readonly string[] = [
  'milk_per_day',
  'pregnancy_rate',
  'top_milk_producers',
  'best_mothers',
  'cull_candidates',
];
export const DAIRY_RANKING_KEYS: readonly SituationRankingKey[] = [
  'top_milk_producers',
  'best_mothers',
  'cull_candidates',
];
export const CEBA_RANKING_KEYS: readonly SituationRankingKey[] = [
  'top_gdp_ceba',
  'bottom_gdp_ceba',
  'ceba_days_by_lote',
];
export const MIXED_RANKING_KEYS: readonly SituationRankingKey[] = [
  'top_milk_producers',
  'top_gdp_ceba',
  'cull_candidates',
];

export const ALERT_TARGETS: Record<SituationAlertKey, string> = {
  treatments_overdue: 'health',
  cows_open_no_heat: 'reproduction',
  pregnancy_no_diagnosis: 'reproduction',
  animals_no_weighing: 'milk_weighing',
  documents_expiring: 'documents',
  mortality_30d: 'genealogy',
};

export const KPI_TARGETS: Record<SituationKpiKey, string> = {
  milk_per_day: 'milk_weighing',
  gdp_ceba: 'ceba',
  pregnancy_rate: 'reproduction',
};

const RANKING_TARGETS: Record<string, string> = {
  top_milk_producers: 'milk_weighing',
  best_mothers: 'milk_weighing',
  top_gdp_ceba: 'ceba',
  bottom_gdp_ceba: 'ceba',
  ceba_days_by_lote: 'ceba',
  cull_candidates: 'reproduction',
};

export const rankingTargetModule = (key: string): string => RANKING_TARGETS[key] ?? 'inventory';

export function greetingFor(moment: Date): string {
  const hour = moment.getHours();
  if (hour < 12) return 'Buenos días';
  if (hour < 19) return 'Buenas tardes';
  return 'Buenas noches';
}

/** How long ago the data was computed; a time ahead of the screen's clock reads "ahora". */
export function formatUpdatedAgo(iso: string, now: Date): string {
  const seconds = Math.round((now.getTime() - new Date(iso).getTime()) / 1000);
  if (seconds < 60) return 'ahora';
  if (seconds < 3600) return `hace ${Math.round(seconds / 60)}m`;
  return `hace ${Math.round(seconds / 3600)}h`;
}

export function countPendingAlerts(data: SituationRoomData, keys: readonly SituationAlertKey[]): number {
  return keys.reduce((sum, key) => sum + (data.alerts[key]?.count ?? 0), 0);
}

export function isVisibleInMode(key: string, mode: SituationOpMode): boolean {
  if (mode === 'lecheria' && CEBA_ONLY_KEYS.includes(key)) return false;
  if (mode === 'ceba' && DAIRY_ONLY_KEYS.includes(key)) return false;
  return true;
}

export function rankingKeysForMode(mode: SituationOpMode): readonly SituationRankingKey[] {
  if (mode === 'lecheria') return DAIRY_RANKING_KEYS;
  if (mode === 'ceba') return CEBA_RANKING_KEYS;
  return MIXED_RANKING_KEYS;
}

/** The farm's owner for the head count: its name without a leading "Hacienda ". */
export function primaryOwnerOf(nombre: string | null | undefined): string | undefined {
  const trimmed = (nombre ?? '').trim();
  if (!trimmed) return undefined;
  const rest = trimmed.replace(/^hacienda\s+/i, '').trim();
  return rest || trimmed;
}

export const KPI_PERIOD_KEY = 'sr-kpi-period';
const PERIODS: readonly string[] = ['7d', '30d', '90d', 'ytd'];

export function readStoredPeriod(): SituationKpiPeriod {
  try {
    const stored = window.localStorage.getItem(KPI_PERIOD_KEY);
    return stored && PERIODS.includes(stored) ? (stored as SituationKpiPeriod) : '7d';
  } catch {
    return '7d';
  }
}

export function storePeriod(period: SituationKpiPeriod): void {
  try {
    window.localStorage.setItem(KPI_PERIOD_KEY, period);
  } catch {
    // Without storage the period lasts for this visit only.
  }
}

export const HEALTH_NAV_HINT_KEY = 'health-nav-hint';

/** Leaves the health screen the hint to open on overdue treatments; a refusing storage skips it. */
export function writeHealthNavHint(now: number = Date.now()): void {
  try {
    window.sessionStorage.setItem(
      HEALTH_NAV_HINT_KEY,
      JSON.stringify({ filterStatus: 'Vencidos', setAt: now }),
    );
  } catch {
    // The navigation still happens, only unfiltered.
  }
}

/** The sparkline's path in a 120-wide box; empty below two values. */
export function sparklinePoints(data: readonly number[], height: number): [number, number][] {
  if (data.length < 2) return [];
  const min = Math.min(...data);
  const max = Math.max(...data);
  const range = max - min || 1;
  const pad = 2;
  return data.map((v, i) => [
    pad + (i * (120 - pad * 2)) / (data.length - 1),
    height - pad - ((v - min) / range) * (height - pad * 2),
  ]);
}

export function sparklinePath(points: readonly [number, number][]): string {
  return points.map(([x, y], i) => `${i === 0 ? 'M' : 'L'}${x.toFixed(1)} ${y.toFixed(1)}`).join(' ');
}
