// What the expense views list and add up, apart from how they draw it.
import { parseDate } from '@/platform/bridge/dates';
import { RECURRENCES } from './expenseCatalogs';
import { getEffectiveUsd, monthlyMultiplier } from './expenseMath';
import type { Expense } from './expenseTypes';

/** Whether the expense's calendar date falls in the current local month. */
export function inCurrentMonth(expense: Expense, now: Date = new Date()): boolean {
  const date = parseDate(expense.date);
  return date.getFullYear() === now.getFullYear() && date.getMonth() === now.getMonth();
}

/** An expense without a status counts as paid. */
export const isUnpaid = (expense: Expense) =>
  Boolean(expense.payment_status) && expense.payment_status !== 'pagado';

/** What is still to pay in $ p2p over the unpaid expenses; none while one of them has no dollar value. */
export function amountToPay(expenses: Expense[], copRate: number): number | null {
  let sum = 0;
  for (const e of expenses.filter(isUnpaid)) {
    const value = getEffectiveUsd(e, copRate);
    if (value === null) return null;
    sum += Math.max(0, value - (Number(e.amount_paid_usd_p2p) || 0));
  }
  return sum;
}

/** The unpaid expenses, overdue first, then by due date; equal ones keep list order. */
export function pendingOrder(expenses: Expense[]): Expense[] {
  const due = (e: Expense) => e.due_date || '9999-12-31';
  return expenses
    .filter(isUnpaid)
    .map((e, i) => ({ e, i }))
    .sort((a, b) => {
      const overdue = Number(b.e.payment_status === 'vencido') - Number(a.e.payment_status === 'vencido');
      if (overdue) return overdue;
      const byDue = due(a.e) < due(b.e) ? -1 : due(a.e) > due(b.e) ? 1 : 0;
      return byDue || a.i - b.i;
    })
    .map(({ e }) => e);
}

const roundHalfUp = (value: number) => Math.floor(value + 0.5);

/** Fixed, variable and extraordinary shares of the month in whole percent; the last takes the rest. */
export function typeShares(byType: Record<string, number>, total: number) {
  if (!(total > 0)) return { fijo: 0, variable: 0, extraordinario: 0 };
  const fijo = roundHalfUp(((byType.fijo ?? 0) / total) * 100);
  const variable = roundHalfUp(((byType.variable ?? 0) / total) * 100);
  return { fijo, variable, extraordinario: 100 - fijo - variable };
}

export const FIXED_GROUP_ORDER = ['semanal', 'quincenal', 'mensual', 'anual'] as const;

export const isFixed = (e: Expense) => (e.expense_type || 'variable') === 'fijo';

/** Fixed expenses by recurrence, in the order weekly to yearly; one-off fixed ones in no group. */
export function fixedGroups(expenses: Expense[]) {
  const fixed = expenses.filter(isFixed);
  return FIXED_GROUP_ORDER.map((key) => ({
    key,
    label: RECURRENCES[key].label,
    items: fixed.filter((e) => (e.recurrence || 'mensual') === key),
  })).filter((g) => g.items.length > 0);
}

/** The fixed expenses over a month; none while one of them has no dollar value. */
export function fixedMonthlyEstimate(expenses: Expense[], copRate: number): number | null {
  let sum = 0;
  for (const e of expenses.filter(isFixed)) {
    const value = getEffectiveUsd(e, copRate);
    if (value === null) return null;
    sum += value * monthlyMultiplier(e.recurrence || 'mensual');
  }
  return sum;
}

/** "s" after a word when the count is above 1. */
export const plural = (count: number) => (count > 1 ? 's' : '');
