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

describe('the profit and loss figures without a rate', () => {
  // One sale carries its own parallel rate, the other needs today's; one expense is fixed in
  // dollars, the other an older row kept only in pesos.
  const sales = [
    { litros: 100, precio_usd: 0.5, tasa_p2p: 40, fecha_cierre: '15/03/2025' },
    { litros: 100, precio_usd: 0.5, fecha_inicio: '2025-03-10' },
  ];
  const dollars = expense('alimentacion', 15);
  const pesos: Expense = {
    date: '2025-03-06',
    category: 'nomina',
    description: 'Quincena',
    amount_cop: 40_000,
  };

  it.each([
    [
      'all present',
      { bcv: 40, p2p: 50, cop: 4_000 },
      [dollars, pesos],
      {
        revenueBs: 4_500,
        expensesUsd: 25,
        expensesBs: 1_250,
        profitUsd: 75,
        profitBs: 3_250,
        gain: true,
        missing: { usd: null, bs: null },
      },
    ],
    [
      'the parallel rate missing: the official one serves',
      { bcv: 45, p2p: 0, cop: 4_000 },
      [dollars, pesos],
      {
        revenueBs: 4_250,
        expensesUsd: 25,
        expensesBs: 1_125,
        profitUsd: 75,
        profitBs: 3_125,
        gain: true,
        missing: { usd: null, bs: null },
      },
    ],
    [
      'the peso rate missing, pesos among the expenses',
      { bcv: 40, p2p: 50, cop: 0 },
      [dollars, pesos],
      {
        revenueBs: 4_500,
        expensesUsd: null,
        expensesBs: null,
        profitUsd: null,
        profitBs: null,
        gain: null,
        costPerLitre: null,
        litresEquivalent: 0,
        topCategories: [],
        missing: { usd: 'COP', bs: 'COP' },
      },
    ],
    [
      'the peso rate missing, expenses all in dollars',
      { bcv: 40, p2p: 50, cop: 0 },
      [dollars],
      {
        expensesUsd: 15,
        profitUsd: 85,
        profitBs: 3_750,
        missing: { usd: null, bs: null },
      },
    ],
    [
      'all missing',
      { bcv: 0, p2p: 0, cop: 0 },
      [dollars],
      {
        revenueUsd: 100,
        revenueBs: null,
        expensesUsd: 15,
        expensesBs: null,
        profitUsd: 85,
        profitBs: null,
        gain: true,
        referenceRate: 0,
        missing: { usd: null, bs: 'BCV' },
      },
    ],
  ] as const)('with %s', (_name, dayRates, expenses, figures) => {
    expect(computePnl(sales, [...expenses], dayRates, start)).toMatchObject(figures);
  });

  it('needs no rate for bolívars when every sale has its own and there are no expenses', () => {
    const own = [{ ...sales[0] }, { ...sales[1], tasa_p2p: 50 }];
    expect(computePnl(own, [], { bcv: 0, p2p: 0, cop: 0 }, start)).toMatchObject({
      revenueBs: 4_500,
      expensesBs: 0,
      profitBs: 4_500,
      missing: { usd: null, bs: null },
    });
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
