// The farm's profit and loss over a window: milk sales against expenses, in dollars at the
// parallel rate and in bolívares. A figure that needs a rate the page lacks is none (null), with
// the missing rate named, never a number worked out with that rate as 0.
import type { RateName } from '@/platform/rates/missingRate';
import { summarizeExpenses } from '../expenses/expenseMath';
import type { Expense, ExpenseSummary } from '../expenses/expenseTypes';

/** What the card reads of a milk sale. */
export interface PnlSale {
  litros?: number | null;
  precio_usd?: number | null;
  tasa_p2p?: number | null;
  fecha_cierre?: string | null;
  fecha_inicio?: string | null;
}

export interface PnlRates {
  bcv: number;
  p2p: number;
  cop: number;
  euro_bcv?: number;
}

export const PNL_PERIODS = [
  { key: 'month', label: 'Este Mes' },
  { key: 'quarter', label: 'Trimestre' },
  { key: 'year', label: 'Este Año' },
  { key: 'all', label: 'Histórico' },
] as const;

export type PnlPeriod = (typeof PNL_PERIODS)[number]['key'];

/**
 * The window's start: now with the month or year moved back, keeping the day and the time of
 * day; a day the month lacks runs on into the next month (31 March → 3 March).
 */
export function windowStart(period: PnlPeriod, now: Date = new Date()): Date {
  const start = new Date(now.getTime());
  if (period === 'month') start.setMonth(start.getMonth() - 1);
  else if (period === 'quarter') start.setMonth(start.getMonth() - 3);
  else if (period === 'year') start.setFullYear(start.getFullYear() - 1);
  else start.setFullYear(2000);
  return start;
}

const finitePositive = (value: unknown) => {
  const n = Number(value);
  return value !== null && value !== undefined && Number.isFinite(n) && n > 0 ? n : 0;
};

/** A sale's instant: yyyy-mm-dd at local noon, dd/mm/yyyy at local midnight; null when unreadable. */
export function saleInstant(sale: PnlSale): Date | null {
  const text = sale.fecha_cierre || sale.fecha_inicio || '';
  if (!text) return null;
  let date: Date;
  if (text.includes('-')) {
    const [y, m, d] = text.split('-').map(Number);
    date = new Date(y, m - 1, d, 12);
  } else {
    const [d, m, y] = text.split('/').map(Number);
    date = new Date(y, m - 1, d);
  }
  return Number.isNaN(date.getTime()) ? null : date;
}

/** An expense's date at the farm's local midnight. */
export function expenseInstant(expense: Expense): Date | null {
  const [y, m, d] = String(expense.date ?? '')
    .split('-')
    .map(Number);
  if (!y || !m || !d) return null;
  return new Date(y, m - 1, d);
}

export interface PnlFigures {
  referenceRate: number;
  summary: ExpenseSummary;
  salesCount: number;
  litres: number;
  revenueUsd: number;
  /** None when a sale without its own rate meets a missing reference rate. */
  revenueBs: number | null;
  /** None when an expense kept only in pesos meets a missing peso rate. */
  expensesUsd: number | null;
  expensesBs: number | null;
  profitUsd: number | null;
  profitBs: number | null;
  costPerLitre: number | null;
  pricePerLitre: number;
  litresEquivalent: number;
  /** A gain for a profit of 0 or more; none while the profit is unknown. */
  gain: boolean | null;
  topCategories: [string, number][];
  /** The rate each unknown figure lacks: the dollar figures (pesos), the bolívar figures. */
  missing: { usd: RateName | null; bs: RateName | null };
}

export function computePnl(sales: PnlSale[], expenses: Expense[], rates: PnlRates, start: Date): PnlFigures {
  const referenceRate = finitePositive(rates.p2p) || finitePositive(rates.bcv);
  const pesoRate = finitePositive(rates.cop);
  const from = start.getTime();
  const windowSales = sales.filter((s) => {
    const at = saleInstant(s);
    return at !== null && at.getTime() >= from;
  });
  const windowExpenses = expenses.filter((e) => {
    const at = expenseInstant(e);
    return at !== null && at.getTime() >= from;
  });
  const summary = summarizeExpenses(windowExpenses, pesoRate);
  const litres = windowSales.reduce((s, sale) => s + (Number(sale.litros) || 0), 0);
  const value = (sale: PnlSale) => finitePositive(sale.litros) * finitePositive(sale.precio_usd);
  const revenueUsd = windowSales.reduce((s, sale) => s + value(sale), 0);
  let revenueBs: number | null = 0;
  for (const sale of windowSales) {
    const rate = finitePositive(sale.tasa_p2p) || referenceRate;
    const usd = value(sale);
    if (usd > 0 && rate === 0) revenueBs = null;
    else if (revenueBs !== null) revenueBs += usd * rate;
  }
  const expensesUsd = summary.unpriced > 0 ? null : summary.totalUsd;
  const expensesBs =
    expensesUsd === null || (expensesUsd > 0 && referenceRate === 0) ? null : expensesUsd * referenceRate;
  const profitUsd = expensesUsd === null ? null : revenueUsd - expensesUsd;
  const profitBs = revenueBs === null || expensesBs === null ? null : revenueBs - expensesBs;
  const costPerLitre = expensesUsd === null ? null : litres > 0 ? expensesUsd / litres : 0;
  const pricePerLitre = litres > 0 ? revenueUsd / litres : 0;
  const litresEquivalent =
    expensesUsd !== null && expensesUsd > 0 && pricePerLitre > 0
      ? Math.floor(expensesUsd / pricePerLitre + 0.5)
      : 0;
  // Shares of a total that is not known would mislead: the panels show only known expenses.
  const topCategories =
    expensesUsd === null
      ? []
      : Object.entries(summary.byCategory)
          .filter(([, amount]) => amount > 0)
          .sort((a, b) => b[1] - a[1])
          .slice(0, 3);
  const bsLacks: RateName | null =
    referenceRate === 0 && (revenueBs === null || expensesBs === null)
      ? 'BCV'
      : expensesUsd === null
        ? 'COP'
        : null;
  return {
    referenceRate,
    summary,
    salesCount: windowSales.length,
    litres,
    revenueUsd,
    revenueBs,
    expensesUsd,
    expensesBs,
    profitUsd,
    profitBs,
    costPerLitre,
    pricePerLitre,
    litresEquivalent,
    gain: profitUsd === null ? null : profitUsd >= 0,
    topCategories,
    missing: { usd: expensesUsd === null ? 'COP' : null, bs: bsLacks },
  };
}

/** A share in whole percent, halves upward. */
export const sharePercent = (part: number, total: number) =>
  total > 0 ? Math.floor((part / total) * 100 + 0.5) : 0;
