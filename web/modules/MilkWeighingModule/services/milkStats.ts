// The arithmetic the milk analyses share: summary statistics, days in milk, date shifts, the
// least-squares slope and the per-lactation metrics. Pure: no clock, no storage. Dates are the
// stored yyyy-mm-dd texts and are read at 12:00 UTC, so no time zone or daylight-saving change
// moves a day.
import type { MilkWeighingRecord } from './milkTypes';

export interface StatsSummary {
  count: number;
  sum: number;
  mean: number;
  median: number;
  stdDev: number;
  min: number;
  max: number;
}

/** A weighing as the reports feed it: with its animal's fields joined in. */
export interface AnalysedWeighing extends MilkWeighingRecord {
  animal_code?: string | null;
  animal_name?: string | null;
  animal_lote?: string | null;
  animal_species?: string | null;
}

export interface LactationMetrics {
  animal_id: string;
  animal_code: string;
  animal_name: string;
  species: string;
  lote: string | null;
  calving_date: string;
  dim: number;
  records: number;
  total_liters: number;
  avg_daily: number;
  median_daily: number;
  peak_liters: number;
  peak_date: string;
  last_date: string;
  last_liters: number;
  persistence: number;
  slope: number;
}

const EMPTY_STATS: StatsSummary = { count: 0, sum: 0, mean: 0, median: 0, stdDev: 0, min: 0, max: 0 };
const DAY_MS = 86_400_000;
const PERSISTENCE_WINDOW_DAYS = 60;

export function computeStats(values: readonly unknown[]): StatsSummary {
  const kept = values
    .filter((v): v is number => typeof v === 'number' && Number.isFinite(v))
    .sort((a, b) => a - b);
  const n = kept.length;
  if (n === 0) return { ...EMPTY_STATS };
  const sum = kept.reduce((acc, v) => acc + v, 0);
  const mean = sum / n;
  const median = n % 2 === 1 ? kept[Math.floor(n / 2)] : (kept[n / 2 - 1] + kept[n / 2]) / 2;
  const variance = kept.reduce((acc, v) => acc + (v - mean) ** 2, 0) / n;
  return { count: n, sum, mean, median, stdDev: Math.sqrt(variance), min: kept[0], max: kept[n - 1] };
}

/** Noon UTC of a yyyy-mm-dd text, read by position. */
function noonUtc(date: string): number {
  const y = Number(date.slice(0, 4));
  const m = Number(date.slice(5, 7));
  const d = Number(date.slice(8, 10));
  return Date.UTC(y, m - 1, d, 12);
}

/** Whole days from the calving to the date; a date before the calving counts as day 0. */
export function daysInMilk(calvingDate: string, date: string): number {
  const days = Math.round((noonUtc(date) - noonUtc(calvingDate)) / DAY_MS);
  return days < 0 ? 0 : days;
}

/** The date n calendar days earlier, as yyyy-mm-dd. */
export function subtractDays(date: string, n: number): string {
  const at = new Date(noonUtc(date));
  at.setUTCDate(at.getUTCDate() - n);
  return at.toISOString().slice(0, 10);
}

/** The least-squares slope of y over x; 0 with fewer than two points or all x equal. */
export function regressionSlope(points: ReadonlyArray<{ x: number; y: number }>): number {
  const n = points.length;
  if (n < 2) return 0;
  let sx = 0;
  let sy = 0;
  let sxy = 0;
  let sxx = 0;
  for (const { x, y } of points) {
    sx += x;
    sy += y;
    sxy += x * y;
    sxx += x * x;
  }
  const denominator = n * sxx - sx * sx;
  if (denominator === 0) return 0;
  return (n * sxy - sx * sy) / denominator;
}

const dailyTotal = (w: MilkWeighingRecord): number => {
  const total = w.total_liters;
  return typeof total === 'number' && Number.isFinite(total) ? total : 0;
};

/** Peak, persistence, trend and totals of one animal's weighings in one lactation. */
export function computeLactationMetrics(
  weighings: readonly AnalysedWeighing[],
  calvingDate: string,
): LactationMetrics | null {
  if (weighings.length === 0) return null;
  // Array.prototype.sort is stable, so weighings of one date keep their given order.
  const sorted = [...weighings].sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
  const totals = sorted.map(dailyTotal);
  const stats = computeStats(totals);

  let peakIndex = 0;
  for (let i = 1; i < totals.length; i += 1) if (totals[i] > totals[peakIndex]) peakIndex = i;

  const first = sorted[0];
  const last = sorted[sorted.length - 1];
  const windowStart = subtractDays(last.date, PERSISTENCE_WINDOW_DAYS);
  const recent = computeStats(totals.filter((_, i) => sorted[i].date >= windowStart));
  const persistence = stats.max > 0 ? recent.mean / stats.max : 0;
  const slope = regressionSlope(sorted.map((w, i) => ({ x: daysInMilk(calvingDate, w.date), y: totals[i] })));

  return {
    animal_id: first.animal_id,
    animal_code: first.animal_code ?? '',
    animal_name: first.animal_name ?? '',
    species: first.animal_species ?? '',
    lote: first.animal_lote ?? null,
    calving_date: calvingDate,
    dim: daysInMilk(calvingDate, last.date),
    records: sorted.length,
    total_liters: stats.sum,
    avg_daily: stats.mean,
    median_daily: stats.median,
    peak_liters: stats.max,
    peak_date: sorted[peakIndex].date,
    last_date: last.date,
    last_liters: dailyTotal(last),
    persistence,
    slope,
  };
}

/**
 * Fixed-point text of the exact binary value, an exact half rounded away from zero: what
 * Number.prototype.toFixed does (it rounds the magnitude and puts the sign back), unlike
 * Math.round, which takes -2.5 to -2.
 */
export function toFixedHalfAway(value: number, decimals: number): string {
  return value.toFixed(decimals);
}

export function formatSignedLiters(value: number): string {
  if (!Number.isFinite(value)) return '—';
  return `${value > 0 ? '+' : ''}${toFixedHalfAway(value, 1)}`;
}

export function formatSignedPercent(fraction: number): string {
  if (fraction === 0 || !Number.isFinite(fraction)) return '0%';
  return `${fraction > 0 ? '+' : ''}${toFixedHalfAway(fraction * 100, 1)}%`;
}
