import { describe, expect, it } from 'vitest';
import { computePnl, saleInstant, sharePercent, windowStart } from './profitLossRules';
import type { Expense } from '../expenses/expenseTypes';

const rates = { bcv: 40, p2p: 50, cop: 4_000 };
const start = new Date(2025, 2, 1);
const expense = (category: string, usd: number, date = '2025-03-05'): Expense => ({
  date,
  category,
  description: category,
  amount_usd_p2p: usd,
});

describe('the profit and loss figures', () => {
  it('sets 200 L of sales against 25 $ of expenses', () => {
    const sales = [
      { litros: 100, precio_usd: 0.5, tasa_p2p: 40, fecha_cierre: '15/03/2025' },
      { litros: 100, precio_usd: 0.5, fecha_inicio: '2025-03-10' },
    ];
    const pnl = computePnl(sales, [expense('alimentacion', 15), expense('nomina', 10)], rates, start);
    expect(pnl).toMatchObject({
      revenueUsd: 100,
      revenueBs: 4_500,
      expensesUsd: 25,
      expensesBs: 1_250,
      profitUsd: 75,
      profitBs: 3_250,
      costPerLitre: 0.125,
      pricePerLitre: 0.5,
      litresEquivalent: 50,
      gain: true,
      salesCount: 2,
    });
    expect(pnl.summary.byTriage).toEqual({ supervivencia: 15, operacional: 10, crecimiento: 0 });
    expect(sharePercent(15, 25)).toBe(60);
    expect(sharePercent(10, 25)).toBe(40);
  });

  it('takes the official rate when the parallel one is missing, and shows a loss with its sign', () => {
    const pnl = computePnl([], [expense('otros', 12.5)], { bcv: 45, p2p: 0, cop: 0 }, start);
    expect(pnl).toMatchObject({
      referenceRate: 45,
      profitUsd: -12.5,
      gain: false,
      costPerLitre: 0,
      litresEquivalent: 0,
    });
    expect(computePnl([], [], rates, start).gain).toBe(true);
  });

  it('lists at most three categories above 0, largest first, ties in catalogue order', () => {
    const pnl = computePnl(
      [],
      [
        expense('otros', 5),
        expense('nomina', 5),
        expense('combustible', 9),
        expense('rara', 7),
        expense('insumos', 1),
      ],
      rates,
      start,
    );
    expect(pnl.topCategories).toEqual([
      ['combustible', 9],
      ['rara', 7],
      ['nomina', 5],
    ]);
  });

  it('counts a sale or an expense from the window start on, each read on its own day', () => {
    const noon = new Date(2025, 2, 15, 12);
    const sales = [
      { litros: 1, precio_usd: 1, fecha_cierre: '15/03/2025' },
      { litros: 2, precio_usd: 1, fecha_inicio: '2025-03-15' },
      { litros: 4, precio_usd: 1, fecha_cierre: '' },
      { litros: 8, precio_usd: 1, fecha_cierre: 'pronto' },
    ];
    expect(computePnl(sales, [], rates, new Date(2025, 2, 15)).litres).toBe(3);
    expect(computePnl(sales, [], rates, noon).litres).toBe(2);
    expect(computePnl(sales, [], rates, new Date(2025, 2, 15, 0, 0, 1)).litres).toBe(2);
    expect(saleInstant({ fecha_cierre: 'pronto' })).toBeNull();
    const expenses = [expense('otros', 3, '2025-03-15')];
    expect(computePnl([], expenses, rates, new Date(2025, 2, 15)).expensesUsd).toBe(3);
    expect(computePnl([], expenses, rates, new Date(2025, 2, 15, 0, 0, 1)).expensesUsd).toBe(0);
  });
});

describe('the window start', () => {
  it.each([
    ['month', new Date(2025, 2, 31, 9, 30), new Date(2025, 2, 3, 9, 30)],
    ['month', new Date(2024, 2, 31, 9, 30), new Date(2024, 2, 2, 9, 30)],
    ['quarter', new Date(2025, 4, 20), new Date(2025, 1, 20)],
    ['year', new Date(2024, 1, 29, 8), new Date(2023, 2, 1, 8)],
    ['all', new Date(2025, 5, 1, 7), new Date(2000, 5, 1, 7)],
  ] as const)('%s on %s starts at %s', (period, now, expected) => {
    expect(windowStart(period, now)).toEqual(expected);
  });
});
