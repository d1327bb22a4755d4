// Rounding, series and day arithmetic shared by the dashboard's alerts, indicators and rankings.
import { daysBetween, localDayOf, parseDate } from '@/platform/bridge';

const DAY_MS = 86_400_000;

// Products such as 1.15 × 10 land a hair below the half; trimming to 12 significant digits first
// keeps a visible half a half.
const tidy = (value: number) => Number(value.toPrecision(12));

/** To `decimals` places, a half going toward positive infinity. */
export function roundHalfUp(value: number, decimals = 0): number {
  const factor = 10 ** decimals;
  return Math.round(tidy(value * factor)) / factor;
}

/** Text with exactly `decimals` places, a half going away from zero (0.625 → "0.63"). */
export function fixed(value: number, decimals: number): string {
  const factor = 10 ** decimals;
  const magnitude = Math.round(tidy(Math.abs(value) * factor)) / factor;
  const signed = value < 0 && magnitude !== 0 ? -magnitude : magnitude;
  return signed.toFixed(decimals);
}

/** The same local clock time `days` local calendar days later (earlier when negative). */
export function shiftDays(moment: Date, days: number): Date {
  const shifted = new Date(moment.getTime());
  shifted.setDate(shifted.getDate() + days);
  return shifted;
}

/** Whole calendar days from a date text to now's day; NaN when the text cannot be read. */
export function wholeDaysSince(text: string, now: Date): number {
  const days = daysBetween(text, localDayOf(now));
  return Number.isNaN(days) ? Math.floor((now.getTime() - parseDate(text).getTime()) / DAY_MS) : days;
}

/** Days the milk indicator averages over; "ytd" and unknown periods count from 1 January. */
export function periodDays(period: string, now: Date): number {
  if (period === '7d') return 7;
  if (period === '30d') return 30;
  if (period === '90d') return 90;
  const newYear = new Date(now.getFullYear(), 0, 1);
  return Math.max(1, Math.floor((now.getTime() - newYear.getTime()) / DAY_MS));
}

export function periodLabel(period: string): string {
  return period === 'ytd' ? 'YTD' : period;
}

/** Eight sums of dated values between start and end, oldest first. */
export function bucketSeries(values: ReadonlyMap<string, number>, start: Date, end: Date): number[] {
  const buckets = new Array<number>(8).fill(0);
  const width = Math.max(1, end.getTime() - start.getTime()) / 8;
  for (const [date, value] of values) {
    const at = parseDate(date).getTime();
    if (!(at >= start.getTime() && at <= end.getTime())) continue;
    buckets[Math.min(7, Math.floor((at - start.getTime()) / width))] += value;
  }
  return buckets;
}

/** A gentle rise around a value, for indicators without a real series. */
export function slopeSeries(value: number): number[] {
  return Array.from({ length: 8 }, (_, i) => value * (0.9 + 0.025 * i));
}

/** Eight samples of an ascending list: its spread rather than its history. */
export function sampleSeries(sorted: readonly number[]): number[] {
  const n = sorted.length;
  if (n === 0) return new Array<number>(8).fill(0);
  if (n < 8) return [...sorted, ...new Array<number>(8 - n).fill(sorted[n - 1])];
  const step = Math.max(1, Math.floor(n / 8));
  return Array.from({ length: 8 }, (_, i) => sorted[Math.min(i * step, n - 1)]);
}
