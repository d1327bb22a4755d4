import { describe, expect, it } from 'vitest';
import {
  amountToPay,
  fixedGroups,
  fixedMonthlyEstimate,
  inCurrentMonth,
  pendingOrder,
  typeShares,
} from './expenseViewRules';
import type { Expense } from './expenseTypes';

const e = (id: string, over: Partial<Expense> = {}): Expense => ({
  id,
  date: '2025-03-01',
  category: 'otros',
  description: id,
  ...over,
});

describe('the expense views', () => {
  it('counts an expense dated the first of the month in that month, in any time zone', () => {
    expect(inCurrentMonth(e('a', { date: '2025-03-01' }), new Date(2025, 2, 31, 23, 59))).toBe(true);
    expect(inCurrentMonth(e('a', { date: '2025-02-28' }), new Date(2025, 2, 1, 0, 1))).toBe(false);
  });

  it('shows month shares of 33.4, 33.4 and 33.2 as 33, 33 and 34', () => {
    expect(typeShares({ fijo: 33.4, variable: 33.4, extraordinario: 33.2 }, 100)).toEqual({
      fijo: 33,
      variable: 33,
      extraordinario: 34,
    });
  });

  it('lists unpaid expenses overdue first, then by due date, then in list order', () => {
    const list = [
      e('paid', { payment_status: 'pagado' }),
      e('none'),
      e('late', { payment_status: 'pendiente', due_date: '2025-04-01' }),
      e('nodue', { payment_status: 'parcial' }),
      e('soon', { payment_status: 'pendiente', due_date: '2025-03-20' }),
      e('over', { payment_status: 'vencido', due_date: '2025-03-25' }),
      e('soon2', { payment_status: 'pendiente', due_date: '2025-03-20' }),
    ];
    expect(pendingOrder(list).map((x) => x.id)).toEqual(['over', 'soon', 'soon2', 'late', 'nodue']);
  });

  it('adds what is left to pay in dollars, never below 0 per expense', () => {
    const list = [
      e('a', { payment_status: 'parcial', amount_usd_p2p: 20, amount_paid_usd_p2p: 5 }),
      e('b', { payment_status: 'pendiente', amount_cop: 8_000 }),
      e('c', { payment_status: 'parcial', amount_usd_p2p: 10, amount_paid_usd_p2p: 12 }),
      e('d', { payment_status: 'pagado', amount_usd_p2p: 99 }),
    ];
    expect(amountToPay(list, 4_000)).toBe(17);
    // Without a peso rate the 8,000 pesos have no dollar value, so neither has the sum.
    expect(amountToPay(list, 0)).toBeNull();
    expect(amountToPay(list.slice(2), 0)).toBe(0);
  });

  it('groups fixed expenses weekly to yearly, leaves one-offs out, and estimates a month', () => {
    const list = [
      e('y', { expense_type: 'fijo', recurrence: 'anual', amount_usd_p2p: 120 }),
      e('m', { expense_type: 'fijo', amount_usd_p2p: 30 }),
      e('w', { expense_type: 'fijo', recurrence: 'semanal', amount_usd_p2p: 10 }),
      e('u', { expense_type: 'fijo', recurrence: 'unico', amount_usd_p2p: 500 }),
      e('v', { amount_usd_p2p: 7 }),
    ];
    expect(fixedGroups(list).map((g) => [g.key, g.items.map((x) => x.id)])).toEqual([
      ['semanal', ['w']],
      ['mensual', ['m']],
      ['anual', ['y']],
    ]);
    expect(fixedMonthlyEstimate(list, 0)).toBeCloseTo(83.3, 10);
    expect(
      fixedMonthlyEstimate([...list, e('p', { expense_type: 'fijo', amount_cop: 9_000 })], 0),
    ).toBeNull();
  });
});
