// The arithmetic the milk analyses share: summary statistics, days in milk, date shifts, the
// least-squares slope and the per-lactation metrics. Pure: no clock, no storage. Dates are the
// stored yyyy-mm-dd texts and are read at 12:00 UTC, so no time zone or daylight-saving change
// moves a day.
import { meanMagnitude, settleSlope } from '@/core/trend';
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
  /** Litres per day in milk; NaN (no trend) with fewer than three weighings with a reading. */
  slope: number;
}

const EMPTY_STATS: StatsSummary = { count: 0, sum: 0, mean: 0, median: 0, stdDev: 0, min: 0, max: 0 };
const DAY_MS = 86_400_000;
const PERSISTENCE_WINDOW_DAYS = 60;
/**
 * Fewest weighings with a reading that a lactation's trend is read from: one gives no line and
 * two only their difference, which says nothing of the curve.
 */
export const MIN_TREND_WEIGHINGS = 3;

export function computeStats(values: readonly unknown[]): StatsSummary {
  const kept = new Float64Array(values.length);
  let n = 0;
  for (let i = 0; i < values.length; i += 1) {
    const v = values[i];
    if (typeof v === 'number' && Number.isFinite(v)) kept[n++] = v;
  }
  return n === 0 ? { ...EMPTY_STATS } : summarizeSorted(sortAscending(kept.subarray(0, n)));
}

/**
 * Room a report reuses across its lactations: a typed array costs the browser more to allocate
 * than to sort a few hundred numbers in it, and the same dates are read once per weighing. One
 * report makes one and drops it when it is done.
 */
export interface LactationScratch {
  numbers: Float64Array;
  noons: Map<string, number>;
}

export function lactationScratch(): LactationScratch {
  return { numbers: new Float64Array(1024), noons: new Map() };
}

/** Room for `size` numbers in the scratch, grown when it is short. */
function numberRoom(scratch: LactationScratch, size: number): Float64Array {
  if (scratch.numbers.length < size)
    scratch.numbers = new Float64Array(Math.max(size, 2 * scratch.numbers.length));
  return scratch.numbers;
}

/**
 * Sorts finite numbers up in place. The typed sort is several times faster than a compared one
 * but puts -0 before 0, where the stable sort keeps their order; with a -0 present the stable
 * sort runs, so a median or maximum of zeros keeps the sign it always had.
 */
function sortAscending(values: Float64Array): Float64Array {
  for (let i = 0; i < values.length; i += 1) {
    if (values[i] === 0 && 1 / values[i] < 0) {
      values.set(Array.from(values).sort((a, b) => a - b));
      return values;
    }
  }
  return values.sort();
}

/** The summary of ascending values, summed smallest first so every figure keeps its last bit. */
function summarizeSorted(kept: Float64Array): StatsSummary {
  const n = kept.length;
  let sum = 0;
  for (let i = 0; i < n; i += 1) sum += kept[i];
  const mean = sum / n;
  const median = n % 2 === 1 ? kept[Math.floor(n / 2)] : (kept[n / 2 - 1] + kept[n / 2]) / 2;
  let squares = 0;
  for (let i = 0; i < n; i += 1) squares += (kept[i] - mean) ** 2;
  const variance = squares / n;
  return { count: n, sum, mean, median, stdDev: Math.sqrt(variance), min: kept[0], max: kept[n - 1] };
}

/** Noon UTC of a yyyy-mm-dd text, read by position. */
function noonUtc(date: string): number {
  const y = Number(date.slice(0, 4));
  const m = Number(date.slice(5, 7));
  const d = Number(date.slice(8, 10));
  return Date.UTC(y, m - 1, d, 12);
}

/** `noonUtc`, each date read once per scratch. */
function cachedNoon(noons: Map<string, number>, date: string): number {
  let noon = noons.get(date);
  if (noon === undefined) {
    noon = noonUtc(date);
    noons.set(date, noon);
  }
  return noon;
}

/** Whole days from the calving to the date; a date before the calving counts as day 0. */
export function daysInMilk(calvingDate: string, date: string): number {
  return daysAfter(noonUtc(calvingDate), noonUtc(date));
}

function daysAfter(calvingNoon: number, dateNoon: number): number {
  const days = Math.round((dateNoon - calvingNoon) / DAY_MS);
  return days < 0 ? 0 : days;
}

/** The date n calendar days earlier, as yyyy-mm-dd. */
export function subtractDays(date: string, n: number): string {
  const at = new Date(noonUtc(date));
  at.setUTCDate(at.getUTCDate() - n);
  return at.toISOString().slice(0, 10);
}

/**
 * The least-squares slope of y over x; 0 with fewer than two points or all x equal, and 0 for a
 * slope below what the values' precision can show.
 */
export function regressionSlope(points: ReadonlyArray<{ x: number; y: number }>): number {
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
  const slope = slopeOfSums(points.length, sx, sy, sxy, sxx);
  return settleSlope(slope, meanMagnitude(points.map((p) => p.y)));
}

function slopeOfSums(n: number, sx: number, sy: number, sxy: number, sxx: number): number {
  if (n < 2) return 0;
  const denominator = n * sxx - sx * sx;
  if (denominator === 0) return 0;
  return (n * sxy - sx * sy) / denominator;
}

/**
 * A copy in date order; weighings of one date keep their given order, as Array.prototype.sort is
 * stable. Reads give them oldest or newest first: a list oldest first is kept, and one newest
 * first with no date twice is reversed, which is what the sort would make of them, without a
 * comparison call per weighing.
 */
function inDateOrder(weighings: readonly AnalysedWeighing[]): AnalysedWeighing[] {
  let ascending = true;
  let descending = true;
  for (let i = 1; i < weighings.length && (ascending || descending); i += 1) {
    if (weighings[i - 1].date > weighings[i].date) ascending = false;
    else descending = false;
  }
  if (ascending) return weighings.slice();
  if (descending) return weighings.slice().reverse();
  return weighings.slice().sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
}

const hasReading = (w: MilkWeighingRecord): w is MilkWeighingRecord & { total_liters: number } =>
  typeof w.total_liters === 'number' && Number.isFinite(w.total_liters);

const dailyTotal = (w: MilkWeighingRecord): number => (hasReading(w) ? w.total_liters : 0);

/** Peak, persistence, trend and totals of one animal's weighings in one lactation. */
export function computeLactationMetrics(
  weighings: readonly AnalysedWeighing[],
  calvingDate: string,
  scratch: LactationScratch = lactationScratch(),
): LactationMetrics | null {
  const n = weighings.length;
  if (n === 0) return null;
  const sorted = inDateOrder(weighings);
  // One pass in date order gives the litres, the peak and the trend's sums, with the calving
  // read once: the report runs this for every active lactation. The litres go first in the
  // buffer, the persistence window's copy after them. A weighing without a reading counts as 0 L
  // in the totals but stays out of the trend, where it would draw a fall that never happened.
  const buffer = numberRoom(scratch, 2 * n);
  const totals = buffer.subarray(0, n);
  const calvingNoon = cachedNoon(scratch.noons, calvingDate);
  let peakIndex = 0;
  let read = 0;
  let sx = 0;
  let sy = 0;
  let sxy = 0;
  let sxx = 0;
  let size = 0;
  for (let i = 0; i < n; i += 1) {
    const y = dailyTotal(sorted[i]);
    totals[i] = y;
    if (y > totals[peakIndex]) peakIndex = i;
    if (!hasReading(sorted[i])) continue;
    const x = daysAfter(calvingNoon, cachedNoon(scratch.noons, sorted[i].date));
    read += 1;
    sx += x;
    sy += y;
    sxy += x * y;
    sxx += x * x;
    size += Math.abs(y);
  }
  const slope =
    read < MIN_TREND_WEIGHINGS ? NaN : settleSlope(slopeOfSums(read, sx, sy, sxy, sxx), size / read);

  const first = sorted[0];
  const last = sorted[n - 1];
  // In date order the persistence window is a tail, copied out before the litres are sorted.
  const windowStart = subtractDays(last.date, PERSISTENCE_WINDOW_DAYS);
  let windowFrom = n;
  while (windowFrom > 0 && sorted[windowFrom - 1].date >= windowStart) windowFrom -= 1;
  const recent = buffer.subarray(n, 2 * n - windowFrom);
  recent.set(totals.subarray(windowFrom));
  const recentMean = windowFrom === n ? 0 : summarizeSorted(sortAscending(recent)).mean;
  const stats = summarizeSorted(sortAscending(totals));
  const persistence = stats.max > 0 ? recentMean / stats.max : 0;

  return {
    animal_id: first.animal_id,
    animal_code: first.animal_code ?? '',
    animal_name: first.animal_name ?? '',
    species: first.animal_species ?? '',
    lote: first.animal_lote ?? null,
    calving_date: calvingDate,
    dim: daysAfter(calvingNoon, cachedNoon(scratch.noons, last.date)),
    records: n,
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
