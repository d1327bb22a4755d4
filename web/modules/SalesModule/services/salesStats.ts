import { parseDate } from '@/platform/bridge/dates';
import { missingForParallel, type RateName } from '@/platform/rates/missingRate';
import type { Sale } from './saleTypes';

export interface SalesStats {
  avgVaca4Sem: number;
  avgBufala4Sem: number;
  /** None when a sale's dollars need a rate the page lacks to be valued at the parallel rate. */
  ingresoSemanalP2P: number | null;
  totalLitros4Sem: number;
  /** The rate the weekly income lacks, or null. */
  ingresoSinTasa: RateName | null;
}

const ZERO: SalesStats = {
  avgVaca4Sem: 0,
  avgBufala4Sem: 0,
  ingresoSemanalP2P: 0,
  totalLitros4Sem: 0,
  ingresoSinTasa: null,
};
// Four sales stand for four weeks, whatever period they actually cover.
const DAYS = 28;

const whenOf = (sale: Sale) => parseDate(sale.fecha_cierre || sale.fecha_inicio).getTime() || 0;

/** Litres per day and weekly income from the last four sales of each kind of milk. */
export function computeSalesStats(sales: Sale[], rates: { bcv: number; p2p: number }): SalesStats {
  try {
    if (sales.length === 0) return ZERO;
    const newest = [...sales].sort((a, b) => whenOf(b) - whenOf(a));
    const lastOf = (kind: string) => newest.filter((s) => (s.tipo ?? '').toLowerCase() === kind).slice(0, 4);
    const vaca = lastOf('vaca');
    const bufala = lastOf('bufala');
    const litres = (list: Sale[]) => list.reduce((sum, s) => sum + (s.litros || 0), 0);
    const lacks = missingForParallel(rates);
    const usd = (s: Sale) => (s.litros || 0) * (s.precio_usd || 0);
    const income = (s: Sale) => (lacks ? usd(s) : (usd(s) * rates.bcv) / rates.p2p);
    const meanIncome = (list: Sale[]) =>
      list.length === 0 ? 0 : list.reduce((sum, s) => sum + income(s), 0) / list.length;
    // Dollars at the official rate are worth bcv ÷ p2p as many at the parallel one: without
    // both rates the income is not known, unless there is no income to value.
    const unvalued = lacks !== null && [...vaca, ...bufala].some((s) => usd(s) !== 0);
    return {
      avgVaca4Sem: litres(vaca) / DAYS,
      avgBufala4Sem: litres(bufala) / DAYS,
      ingresoSemanalP2P: unvalued ? null : meanIncome(vaca) + meanIncome(bufala),
      totalLitros4Sem: Math.round(litres(vaca) + litres(bufala)),
      ingresoSinTasa: unvalued ? lacks : null,
    };
  } catch (error) {
    console.error('Critical error in stats calculation:', error);
    return ZERO;
  }
}

/** Year and month (1–12) of a start date written dd/mm/yyyy, or yyyy-mm-dd when it holds "-". */
export function yearMonthOf(date: string): { year: number; month: number } {
  if (date.includes('-')) {
    const [y, m] = date.split('-');
    return { year: Number(y), month: Number(m) };
  }
  const [, m, y] = date.split('/');
  return { year: Number(y), month: Number(m) };
}

export const MONTHS = ['Ene', 'Feb', 'Mar', 'Abr', 'May', 'Jun', 'Jul', 'Ago', 'Sep', 'Oct', 'Nov', 'Dic'];

/** The years to choose from: those of the sales plus the current one, newest first. */
export function yearChoices(sales: Sale[], now: Date = new Date()): number[] {
  const years = new Set<number>([now.getFullYear()]);
  for (const sale of sales) {
    const { year } = yearMonthOf(sale.fecha_inicio ?? '');
    if (Number.isInteger(year) && year > 1900 && year < 3000) years.add(year);
  }
  return [...years].sort((a, b) => b - a);
}

/** Whether the sale passes the kind, year and month chosen; month 0 is every month. */
export function salePasses(sale: Sale, kind: string, year: number, month: number): boolean {
  if (kind !== 'Todos' && (sale.tipo ?? '').toLowerCase() !== kind.toLowerCase()) return false;
  const start = yearMonthOf(sale.fecha_inicio ?? '');
  if (start.year !== year) return false;
  return month === 0 || start.month === month;
}
