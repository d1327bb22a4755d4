// The rules every monthly section shares: the month, dates, rates and number styles.
import { parseDate } from '@/platform/bridge';
import { NO_FIGURE } from '@/platform/rates/missingRate';

/** 00:00 local of the first day of the month of `now`; the month has no upper bound. */
export const monthStart = (now: Date) => new Date(now.getFullYear(), now.getMonth(), 1);

/** Whether a date text falls in the month: on its first day or later; unreadable or empty never. */
export function inMonth(text: string | null | undefined, start: Date): boolean {
  if (!text) return false;
  const at = parseDate(text).getTime();
  return Number.isFinite(at) && at >= start.getTime();
}

export const isRate = (value: unknown): value is number =>
  typeof value === 'number' && Number.isFinite(value) && value > 0;

export interface FetchedRates {
  bcv?: number;
  p2p?: number;
  cop?: number;
}

export const currentP2P = (rates: FetchedRates) =>
  isRate(rates.p2p) ? rates.p2p : isRate(rates.bcv) ? rates.bcv : 0;
/** Pesos per dollar, 0 when the rate did not come: pesos are never counted as dollars. */
export const currentCop = (rates: FetchedRates) => (isRate(rates.cop) ? rates.cop : 0);

export const amount = (value: unknown) => {
  const n = typeof value === 'number' ? value : Number(value ?? 0);
  return Number.isFinite(n) ? n : 0;
};

/** The page's locale, with at most `decimals` fraction digits. */
export const grouped = (value: number, decimals: number) =>
  new Intl.NumberFormat(undefined, { maximumFractionDigits: decimals }).format(value);

export const fixedN = (value: number, decimals: number) => value.toFixed(decimals);
export const dollars = (value: number, decimals = 2) => `$${grouped(value, decimals)}`;
export const bolivares = (value: number) => `Bs ${grouped(value, 0)}`;

/** A figure that needs a rate that did not come is "—" (its stat names the rate), never a sum with 0. */
export const known = <T>(value: number | null, show: (value: number) => T): T | typeof NO_FIGURE =>
  value === null ? NO_FIGURE : show(value);

/** The sum, or none when a part of it is none. */
export function sumKnown<T>(items: readonly T[], part: (item: T) => number | null): number | null {
  let sum = 0;
  for (const item of items) {
    const value = part(item);
    if (value === null) return null;
    sum += value;
  }
  return sum;
}
export const rateText = (rate: number) => (rate > 0 ? fixedN(rate, 2) : '--');

/** Today as es-VE writes it by default (day/month/year, no leading zeros). */
export const todayText = (now: Date) => now.toLocaleDateString('es-VE');
/** The month and year in es-VE long form: "diciembre de 2026". */
export const monthText = (now: Date) => now.toLocaleDateString('es-VE', { month: 'long', year: 'numeric' });

/** A date text read day first, for sorting; an unreadable one sorts last. */
export const sortTime = (text: string | null | undefined) => {
  const at = parseDate(text ?? '').getTime();
  return Number.isFinite(at) ? at : Number.POSITIVE_INFINITY;
};
