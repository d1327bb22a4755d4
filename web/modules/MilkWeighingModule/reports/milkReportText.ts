// The cell texts the milk reports share: litres, species, lots, calf sizes and dates, and their CSV.
import type { FilterOptions } from '@/reports/dialog/ReportFilterSelect';
import { formatReportDate } from '@/reports/template/reportDates';
import { CALF_SIZE_LABELS } from '../services/milkTypes';

export const isNumber = (value: unknown): value is number =>
  typeof value === 'number' && Number.isFinite(value);

/** A number as a figure: missing or unreadable counts as 0. */
export const numberOr0 = (value: unknown): number => (isNumber(value) ? value : 0);

/** Litres with the given decimals, "—" when missing. */
export const fixedOrDash =
  (decimals: number) =>
  (value: unknown): string =>
    isNumber(value) ? value.toFixed(decimals) : '—';

/** Litres with the given decimals, a missing value counting as 0. */
export const fixedOr0 =
  (decimals: number) =>
  (value: unknown): string =>
    numberOr0(value).toFixed(decimals);

export const textOrDash = (value: unknown): string =>
  value === null || value === undefined || value === '' ? '—' : String(value);

export const textOrEmpty = (value: unknown): string =>
  value === null || value === undefined ? '' : String(value);

export const dateCell = (value: unknown): string => formatReportDate(textOrEmpty(value));

export const dateOrDash = (value: unknown): string => (value ? formatReportDate(String(value)) : '—');

const SPECIES_WORDS: Record<string, string> = { vacuno: 'Vacuno', bufalo: 'Búfalo' };

/** "Vacuno", "Búfalo", else "—". */
export const speciesWord = (value: unknown): string => SPECIES_WORDS[String(value ?? '')] ?? '—';

/** The filter's printed word: "Todas", "Vacuno" or "Búfalo". */
export const speciesFilterWord = (value: string): string =>
  value === 'all' ? 'Todas' : (SPECIES_WORDS[value] ?? value);

/** The lot filter's choices: "Lote: Todos", then each lot. */
export const lotChoices = (lots: readonly string[]): FilterOptions => [
  ['all', 'Lote: Todos'],
  ...lots.map((lot) => [lot, lot] as const),
];

/** The lot filter's printed word: "Todos" or the lot. */
export const lotFilterWord = (lote: string): string => (lote === 'all' ? 'Todos' : lote);

/** The calf size's word, "—" when missing or unknown. */
export const calfWordOrDash = (value: unknown): string =>
  CALF_SIZE_LABELS.find((c) => c.value === value)?.label ?? '—';

/** A total in the user's locale with digit grouping. */
export const localeNumber = (value: number, maxDecimals: number): string =>
  value.toLocaleString(undefined, { maximumFractionDigits: maxDecimals });

/** "dd/mm/yyyy a dd/mm/yyyy" */
export const periodA = (from: string, to: string) => `${formatReportDate(from)} a ${formatReportDate(to)}`;
/** "dd/mm/yyyy — dd/mm/yyyy" */
export const periodDash = (from: string, to: string) => `${formatReportDate(from)} — ${formatReportDate(to)}`;

/** The distinct non-empty values, sorted by character code (not by locale). */
export function distinctSorted(values: Iterable<string | null | undefined>): string[] {
  const seen = new Set<string>();
  for (const v of values) if (v) seen.add(v);
  return [...seen].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}
