// What the weaning screen draws from the loaded board: the entries a filter keeps, the counters
// and the texts of the table's cells. All of it works on the page; no filter sends a request.
import { addDays, farmToday } from '@/platform/bridge/dates';
import { clampVisibilityWindow } from '../services/weaningConfig';
import type { WeaningBoardEntry } from '../services/weaningTypes';

export type SpeciesFilter = 'all' | 'vacuno' | 'bufalo';
export type SexFilter = 'all' | 'macho' | 'hembra';

export interface WeaningBoardFilters {
  species: SpeciesFilter;
  sex: SexFilter;
  dateFrom: string;
  dateTo: string;
  minDays: string;
  maxDays: string;
}

/** The calendar date `days` from the farm's today, as yyyy-mm-dd. */
export function isoDateShiftedByDays(days: number, now: Date = new Date()): string {
  return addDays(farmToday(now), days);
}

/** A typed day bound as a number, or null when it is empty or no finite number. */
function dayBound(text: string): number | null {
  if (text.trim() === '') return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

const SPECIES_KEPT: Record<Exclude<SpeciesFilter, 'all'>, WeaningBoardEntry['animal_type']> = {
  vacuno: 'Vacuno',
  bufalo: 'Bufalo',
};
const SEX_KEPT: Record<Exclude<SexFilter, 'all'>, WeaningBoardEntry['sex']> = {
  macho: 'Macho',
  hembra: 'Hembra',
};

/** The entries, in board order, that pass every filter; both date bounds are inclusive. */
export function visibleWeaningEntries<Entry extends WeaningBoardEntry>(
  entries: readonly Entry[],
  filters: WeaningBoardFilters,
): Entry[] {
  const min = dayBound(filters.minDays);
  const max = dayBound(filters.maxDays);
  return entries.filter((entry) => {
    if (filters.species !== 'all' && entry.animal_type !== SPECIES_KEPT[filters.species]) return false;
    if (filters.sex !== 'all' && entry.sex !== SEX_KEPT[filters.sex]) return false;
    const expected = entry.expected_weaning_date;
    if (expected && filters.dateFrom && expected < filters.dateFrom) return false;
    if (expected && filters.dateTo && expected > filters.dateTo) return false;
    if (min !== null && entry.days_since_birth < min) return false;
    if (max !== null && entry.days_since_birth > max) return false;
    return true;
  });
}

export interface WeaningCounts {
  visible: number;
  overdue: number;
  due: number;
  pending: number;
}

export function countWeaningEntries(entries: readonly Pick<WeaningBoardEntry, 'status'>[]): WeaningCounts {
  const count = (status: string) => entries.filter((e) => e.status === status).length;
  return { visible: entries.length, overdue: count('overdue'), due: count('due'), pending: count('pending') };
}

/** The window the field asks for: empty reads 0, no number 90, then whole and within 1–365. */
export function windowFromField(text: string): number {
  return clampVisibilityWindow(Number(text));
}

/** dd/mm/yyyy of a stored date, reordered only; "-" when empty. */
export function displayDate(text: string | null | undefined): string {
  if (!text) return '-';
  if (text.includes('/')) return text;
  const parts = text.split('-');
  if (parts.length !== 3) return text;
  const [year, month, day] = parts;
  return `${day}/${month}/${year}`;
}

const LEGACY_PREFIX = 'legacy-birth-';

/** The calf's code, with the placeholder of an old birth shown as its birth day. */
export function displayChildCode(
  code: string | null | undefined,
  birthDate: string | null | undefined,
): string {
  if (!code) return '-';
  if (!code.toLowerCase().startsWith(LEGACY_PREFIX)) return code;
  if (!birthDate) return 'Nacimiento_sin_fecha';
  return `Nacimiento_${birthDate.includes('/') ? birthDate.replaceAll('/', '') : birthDate.replaceAll('-', '')}`;
}

export function weaningOriginLabel(source: string | null | undefined, confidence: string | null | undefined) {
  if (source === 'backfill' || confidence === 'legacy') return 'Historico';
  if (confidence === 'estimated') return 'Estimado';
  return 'Nuevo';
}

export function dueLabel(daysUntilDue: number): string {
  if (daysUntilDue === 0) return 'Hoy';
  return daysUntilDue > 0 ? `Faltan ${daysUntilDue} d` : `Vencido por ${Math.abs(daysUntilDue)} d`;
}
