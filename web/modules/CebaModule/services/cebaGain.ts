// Daily gain, days in fattening and the projection towards a lot's target weight. Pure: today
// (the farm's calendar date "yyyy-mm-dd") is always passed in, and dates count as whole calendar
// days, so the figures never shift with the time of day or the time zone.
import { addDays as calendarAddDays, daysBetween as calendarDaysBetween } from '@/platform/bridge/dates';

export type GdpTrend = 'subiendo' | 'bajando' | 'estable' | 'unknown';

export interface CebaProjection {
  recent_gdp: number | null;
  historical_gdp: number;
  gdp_trend: GdpTrend;
  projected_weight_30d: number | null;
  projected_weight_60d: number | null;
  projected_weight_90d: number | null;
  projected_weight_180d: number | null;
  days_to_target: number | null;
  estimated_target_date: string | null;
}

/** What the rules read of an animal. */
export interface GainAnimal {
  entry_date?: string | null;
  entry_weight?: number | null;
  exit_date?: string | null;
}

export interface GainWeighing {
  date?: string | null;
  weight?: number | null;
}

/** Whole calendar days from one date to another; negative when the second is earlier; 0 when unreadable. */
export function daysBetween(from: string | null | undefined, to: string | null | undefined): number {
  const days = calendarDaysBetween(from, to);
  return Number.isNaN(days) ? 0 : days;
}

/** The date that many days after a "yyyy-mm-dd" date (after 1970-01-01 when it is unreadable). */
export function addDays(date: string, days: number): string {
  return calendarAddDays(date, days) || calendarAddDays('1970-01-01', days);
}

/** Rounds to k decimals with halves going towards positive infinity (-0.0625 → -0.062). */
export function roundTo(value: number, decimals: number): number {
  const factor = 10 ** decimals;
  // The scaled value is nudged by its own float error, so 0.0625 * 1000 = 62.49999… still rounds up.
  const scaled = value * factor;
  const nudged = scaled + Math.abs(scaled) * Number.EPSILON * 4;
  const rounded = Math.floor(nudged + 0.5) / factor;
  return Object.is(rounded, -0) ? 0 : rounded;
}

const isNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/** Gain per day since entry, with the weight of the newest weighing; 0 when it cannot be had. */
export function computeCebaGdp(
  animal: GainAnimal,
  newestWeight: number | null | undefined,
  today: string,
): number {
  if (!isNumber(newestWeight) || newestWeight === 0) return 0;
  if (!isNumber(animal.entry_weight) || animal.entry_weight === 0) return 0;
  if (!animal.entry_date) return 0;
  const days = daysBetween(animal.entry_date, animal.exit_date || today);
  if (days <= 0) return 0;
  return roundTo((newestWeight - animal.entry_weight) / days, 3);
}

/** Whole days from entry to exit, or to today; negative for an entry in the future. */
export function computeDaysInCeba(animal: GainAnimal, today: string): number {
  return daysBetween(animal.entry_date, animal.exit_date || today);
}

function usable(weighings: readonly GainWeighing[]): { date: string; weight: number }[] {
  return weighings
    .filter((w): w is { date: string; weight: number } => isNumber(w.weight) && !!w.date)
    .slice()
    .sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));
}

/** Gain per day between the two newest weighings; null with fewer than two or both on one day. */
export function computeRecentGdp(weighings: readonly GainWeighing[]): number | null {
  const list = usable(weighings);
  if (list.length < 2) return null;
  const [newest, second] = list;
  const days = daysBetween(second.date, newest.date);
  if (days <= 0) return null;
  return roundTo((newest.weight - second.weight) / days, 3);
}

export function gdpTrend(recent: number | null, historical: number): GdpTrend {
  if (recent === null || historical <= 0) return 'unknown';
  const ratio = recent / historical;
  if (ratio > 1.1) return 'subiendo';
  if (ratio < 0.9) return 'bajando';
  return 'estable';
}

export function computeCebaProjection(
  animal: GainAnimal,
  weighings: readonly GainWeighing[],
  currentWeight: number,
  target: number | null | undefined,
  today: string,
): CebaProjection {
  const recent = computeRecentGdp(weighings);
  let historical = 0;
  if (isNumber(animal.entry_weight) && animal.entry_date) {
    const end = usable(weighings)[0]?.date ?? (animal.exit_date || today);
    const days = daysBetween(animal.entry_date, end);
    if (days > 0) historical = roundTo((currentWeight - animal.entry_weight) / days, 3);
  }
  const gain = recent ?? historical;
  const project = (days: number) => (gain === 0 ? null : roundTo(currentWeight + gain * days, 1));

  let daysToTarget: number | null = null;
  if (isNumber(target) && target > 0 && currentWeight > 0) {
    if (currentWeight >= target) daysToTarget = 0;
    else if (gain > 0) daysToTarget = Math.ceil((target - currentWeight) / gain);
  }

  return {
    recent_gdp: recent,
    historical_gdp: historical,
    gdp_trend: gdpTrend(recent, historical),
    projected_weight_30d: project(30),
    projected_weight_60d: project(60),
    projected_weight_90d: project(90),
    projected_weight_180d: project(180),
    days_to_target: daysToTarget,
    estimated_target_date: daysToTarget === null ? null : addDays(today, daysToTarget),
  };
}
