// The rules every monthly section shares: the month, dates, rates and number styles.
import { parseDate } from '@/platform/bridge';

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
export const currentCop = (rates: FetchedRates) => (isRate(rates.cop) ? rates.cop : 1);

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
