// The home dashboard's record: what one load computes for the active farm and the screen shows.

export const ALERT_KEYS = [
  'treatments_overdue',
  'cows_open_no_heat',
  'pregnancy_no_diagnosis',
  'animals_no_weighing',
  'documents_expiring',
  'mortality_30d',
] as const;
export const KPI_KEYS = ['milk_per_day', 'gdp_ceba', 'pregnancy_rate'] as const;
export const RANKING_KEYS = [
  'top_milk_producers',
  'top_gdp_ceba',
  'bottom_gdp_ceba',
  'cull_candidates',
  'best_mothers',
  'ceba_days_by_lote',
] as const;

export type SituationAlertKey = (typeof ALERT_KEYS)[number];
export type SituationKpiKey = (typeof KPI_KEYS)[number];
export type SituationRankingKey = (typeof RANKING_KEYS)[number];

export type SituationKpiPeriod = '7d' | '30d' | '90d' | 'ytd';
export type AlertSeverity = 'ok' | 'info' | 'warn' | 'danger';
export type KpiDirection = 'up' | 'down' | 'flat';

export interface SituationRoomOptions {
  /** Period of the milk indicator; absent means "7d". */
  kpiPeriod?: SituationKpiPeriod | string;
  /** Owner whose ledger gives the head count; absent or blank counts the active animals. */
  primaryOwner?: string;
}

export interface SituationAlert {
  key: SituationAlertKey;
  severity: AlertSeverity;
  count: number;
  meta: string;
  cta: string;
}

export interface SituationKpi {
  key: SituationKpiKey;
  num: number;
  unit: string;
  formatted: string;
  delta: number;
  dir: KpiDirection;
  pct: number;
  sparkline: number[];
  subtitle: string;
}

export interface SituationRankingRow {
  rank: number;
  code: string;
  name: string;
  val: string;
  unit: string;
  pct: number;
  down?: boolean;
  animalId?: string;
}

export interface SituationRanking {
  key: SituationRankingKey;
  totalAvailable: number;
  rows: SituationRankingRow[];
}

export interface SituationContext {
  totalAnimals: number;
  activeAnimals: number;
  totalLactating: number;
  totalInCeba: number;
  /** ISO 8601 in UTC of the moment the load started. */
  lastUpdated: string;
}

export interface SituationRoomData {
  alerts: Record<SituationAlertKey, SituationAlert>;
  kpis: Record<SituationKpiKey, SituationKpi>;
  rankings: Record<SituationRankingKey, SituationRanking>;
  context: SituationContext;
}

export type SituationRoomState =
  | { status: 'loading' }
  | { status: 'ready'; data: SituationRoomData; refreshing: boolean }
  | { status: 'error'; failure: unknown };
