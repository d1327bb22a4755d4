// The milk records as the page reads and writes them, and the two vocabularies of a weighing.

export type LactationStatus = 'active' | 'dry' | 'culled';
export type MilkSpecies = 'vacuno' | 'bufalo';

/** One lactation of one female. */
export interface LactationPeriod {
  id: string;
  animal_id: string;
  birth_id: string | null;
  calving_date: string;
  dry_off_date: string | null;
  status: LactationStatus | string;
  species: MilkSpecies | string;
  notes: string | null;
  created_at?: string;
  updated_at?: string;
  user_id?: string;
  hacienda_id?: string | null;
}

/** The milk of one animal on one day; `total_liters` is always the database's. */
export interface MilkWeighingRecord {
  id: string;
  animal_id: string;
  lactation_id: string | null;
  date: string;
  am_liters: number | null;
  pm_liters: number | null;
  total_liters?: number | null;
  calf_size: string;
  calf_present: boolean;
  milking_type: string;
  notes: string | null;
  created_at?: string;
  updated_at?: string;
  user_id?: string;
  hacienda_id?: string | null;
  created_by_profile_id?: string | null;
}

/** A weighing of a date range with its lactation's and animal's fields joined in. */
export interface MilkRangeRecord extends MilkWeighingRecord {
  animal_code: string;
  animal_name: string;
  animal_lote: string | null;
  animal_species: string;
  calving_date: string;
}

export interface ActiveLactation {
  id: string;
  animal_id: string;
  animal_code: string;
  animal_name: string | null;
  animal_type: string;
  species: string;
  calving_date: string;
  dry_off_date: string | null;
  dim: number;
}

export type MilkTrend = 'down' | 'up' | 'stable' | 'unknown';

export interface MilkAnimalDashboardRow {
  animal_id: string;
  animal_code: string;
  animal_name: string;
  species: string;
  lactation_id: string;
  calving_date: string;
  dim: number;
  avg_7d: number;
  peak_liters: number;
  last_liters: number;
  trend: MilkTrend | string;
}

export interface MilkDailyTotal {
  date: string;
  total_liters: number;
  record_count: number;
}

export interface MilkHerdSummary {
  total_today: number;
  total_week: number;
  total_month: number;
  cows_in_lactation: number;
  avg_del: number;
}

export const EMPTY_HERD_SUMMARY: MilkHerdSummary = {
  total_today: 0,
  total_week: 0,
  total_month: 0,
  cows_in_lactation: 0,
  avg_del: 0,
};

/** One row of a day's control sheet. */
export interface MilkControlRow {
  position: number;
  animal_id: string;
  lactation_id: string;
  animal_code: string;
  animal_name: string | null;
  species: string;
  dim: number;
  am_liters: number;
  pm_liters: number;
  total_liters: number;
  calf_size: string;
  calf_present: boolean;
  milking_type: string;
  notes: string | null;
  has_record: boolean;
  record_id?: string;
}

export const CALF_SIZE_LABELS: ReadonlyArray<{ value: string; label: string }> = [
  { value: 'pequeno', label: 'Pequeño' },
  { value: 'mediano', label: 'Mediano' },
  { value: 'grande', label: 'Grande' },
  { value: 'sin_becerro', label: 'Sin Becerro' },
];

export const MILKING_TYPE_LABELS: ReadonlyArray<{ value: string; label: string }> = [
  { value: 'simple', label: 'Simple' },
  { value: 'doble', label: 'Doble Ordeño' },
];

export const DEFAULT_CALF_SIZE = 'sin_becerro';
export const DEFAULT_MILKING_TYPE = 'simple';

export const LACTATION_STATUS_LABELS: Record<string, string> = {
  active: 'Activa',
  dry: 'Seca',
  culled: 'Descartada',
};

/** The label of a lactation status; anything unknown reads as dry. */
export function lactationStatusLabel(status: string): string {
  return LACTATION_STATUS_LABELS[status] ?? 'Seca';
}

/** The label of a calf size, or the stored value when it is not in the list. */
export function calfSizeLabel(value: string | null | undefined): string {
  return CALF_SIZE_LABELS.find((c) => c.value === value)?.label ?? value ?? '';
}
