// Dollars at the parallel rate ("$ p2p") for amounts in any of the four currencies, and what a
// list of expenses adds up to. A rate of 0 (or missing) is a rate that was not obtained.
import {
  CATEGORY_TRIAGE,
  EXPENSE_CATEGORIES,
  EXPENSE_TYPES,
  RECURRENCES,
  TRIAGE_LEVELS,
} from './expenseCatalogs';
import type { Expense, ExpenseRates, ExpenseRemaining, ExpenseSummary } from './expenseTypes';

const positive = (value: unknown): number => {
  const n = Number(value);
  return value !== null && value !== undefined && Number.isFinite(n) && n > 0 ? n : 0;
};

export function convertToUsdP2P(
  amount: number | null | undefined,
  currency: string,
  rates: Partial<ExpenseRates> | null | undefined,
): number {
  const value = positive(amount);
  if (value === 0) return 0;
  const p2p = positive(rates?.p2p);
  switch (currency) {
    case 'USD_P2P':
      return value;
    case 'BS':
      return p2p > 0 ? value / p2p : 0;
    case 'COP': {
      const cop = positive(rates?.cop);
      return cop > 0 ? value / cop : 0;
    }
    case 'EUR_BCV': {
      const euro = positive(rates?.euro_bcv);
      return euro > 0 && p2p > 0 ? value * (euro / p2p) : 0;
    }
    default:
      return 0;
  }
}

/**
 * The dollar value fixed at save time; a row kept only in pesos at the peso rate given, or none
 * without one (pesos are never counted as dollars).
 */
export function getEffectiveUsd(expense: Expense, copRate = 0): number | null {
  const saved = positive(expense.amount_usd_p2p);
  if (saved > 0) return saved;
  const usd = positive(expense.amount_usd);
  if (usd > 0) return usd;
  const cop = Number(expense.amount_cop) || 0;
  if (cop === 0) return 0;
  return copRate > 0 ? cop / copRate : null;
}

/** The whole amount in the expense's own currency. */
export const wholeAmount = (expense: Pick<Expense, 'amount_original' | 'amount_cop'>): number =>
  Number(expense.amount_original ?? expense.amount_cop ?? 0) || 0;

export function getRemainingAmount(expense: Expense, copRate = 0): ExpenseRemaining {
  const value = getEffectiveUsd(expense, copRate);
  return {
    original: Math.max(0, wholeAmount(expense) - (Number(expense.amount_paid) || 0)),
    usdP2P: value === null ? null : Math.max(0, value - (Number(expense.amount_paid_usd_p2p) || 0)),
  };
}

const zeros = (keys: string[]) => Object.fromEntries(keys.map((k) => [k, 0])) as Record<string, number>;

/** The summary's dollar total, or none while an expense in it has no dollar value. */
export const pricedTotal = (summary: ExpenseSummary): number | null =>
  summary.unpriced > 0 ? null : summary.totalUsd;

export function summarizeExpenses(expenses: Expense[], copRate = 0): ExpenseSummary {
  const summary: ExpenseSummary = {
    totalUsd: 0,
    byCategory: zeros(Object.keys(EXPENSE_CATEGORIES)),
    byTriage: zeros(Object.keys(TRIAGE_LEVELS)),
    byType: zeros(Object.keys(EXPENSE_TYPES)),
    fixedMonthly: 0,
    count: expenses.length,
    unpriced: 0,
  };
  for (const expense of expenses) {
    const v = getEffectiveUsd(expense, copRate);
    if (v === null) {
      summary.unpriced += 1;
      continue;
    }
    summary.totalUsd += v;
    summary.byCategory[expense.category] = (summary.byCategory[expense.category] ?? 0) + v;
    const triage = expense.triage_level || CATEGORY_TRIAGE[expense.category] || 'operacional';
    summary.byTriage[triage] = (summary.byTriage[triage] ?? 0) + v;
    const type = expense.expense_type || 'variable';
    summary.byType[type] = (summary.byType[type] ?? 0) + v;
    if (type === 'fijo') summary.fixedMonthly += v * monthlyMultiplier(expense.recurrence || 'mensual');
  }
  return summary;
}

/** How many times a month a recurrence comes round; 1 for one this list does not know. */
export function monthlyMultiplier(recurrence: string): number {
  return (
    (RECURRENCES as Record<string, { multiplierToMonthly: number }>)[recurrence]?.multiplierToMonthly ?? 1
  );
}
