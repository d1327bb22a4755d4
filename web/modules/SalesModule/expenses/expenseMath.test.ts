import { describe, expect, it } from 'vitest';
import {
  convertToUsdP2P,
  getEffectiveUsd,
  getRemainingAmount,
  pricedTotal,
  summarizeExpenses,
} from './expenseMath';
import type { Expense } from './expenseTypes';

const rates = { bcv: 40, p2p: 50, cop: 4_000, euro_bcv: 60 };

const expense = (over: Partial<Expense>): Expense => ({
  date: '2025-03-01',
  category: 'otros',
  description: 'x',
  ...over,
});

describe('convertToUsdP2P', () => {
  it.each([
    [1_000, 'BS', rates, 20],
    [200_000, 'COP', rates, 50],
    [100, 'EUR_BCV', rates, 120],
    [30, 'USD_P2P', rates, 30],
    [1_000, 'BS', { ...rates, p2p: 0 }, 0],
    [100, 'EUR_BCV', { ...rates, p2p: 0 }, 0],
    [100, 'EUR_BCV', { bcv: 40, p2p: 50, cop: 4_000 }, 0],
    [200_000, 'COP', { ...rates, cop: 0 }, 0],
    [-5, 'USD_P2P', rates, 0],
    [0, 'USD_P2P', rates, 0],
    [100, 'GBP', rates, 0],
    [100, 'BS', null, 0],
  ])('%d %s at %j is %d', (amount, currency, given, usd) => {
    expect(convertToUsdP2P(amount, currency, given)).toBeCloseTo(usd, 10);
  });
});

describe('the dollar value of a stored expense', () => {
  it.each([
    // Without a peso rate the pesos have no dollar value: never 5,000 pesos counted as dollars.
    [0, null],
    [4_000, 1.25],
  ])('5,000 COP without dollar values at copRate %d is %s', (copRate, usd) => {
    expect(
      getEffectiveUsd(expense({ amount_usd_p2p: 0, amount_usd: null, amount_cop: 5_000 }), copRate),
    ).toBe(usd);
  });

  it('keeps the value fixed at save time over the current rate', () => {
    expect(getEffectiveUsd(expense({ amount_usd_p2p: 7, amount_usd: 9, amount_cop: 5_000 }), 4_000)).toBe(7);
    expect(getEffectiveUsd(expense({ amount_usd: 9, amount_cop: 5_000 }), 4_000)).toBe(9);
  });

  it('leaves 600 Bs and 15 $ of 1,000 Bs saved at 50 with 400 Bs paid at 80', () => {
    const e = expense({
      currency: 'BS',
      amount_original: 1_000,
      amount_usd_p2p: 20,
      amount_paid: 400,
      amount_paid_usd_p2p: 5,
    });
    expect(getRemainingAmount(e)).toEqual({ original: 600, usdP2P: 15 });
    expect(getRemainingAmount({ ...e, amount_paid: 2_000, amount_paid_usd_p2p: 30 })).toEqual({
      original: 0,
      usdP2P: 0,
    });
  });
});

describe('summarizeExpenses', () => {
  it('leaves an expense kept in pesos out of the dollars while the peso rate is missing', () => {
    const list = [
      expense({ category: 'alimentacion', amount_usd_p2p: 15 }),
      expense({ category: 'nomina', amount_cop: 40_000 }),
    ];
    const without = summarizeExpenses(list, 0);
    expect([without.totalUsd, without.unpriced, without.count, pricedTotal(without)]).toEqual([
      15,
      1,
      2,
      null,
    ]);
    expect(without.byCategory.nomina).toBe(0);
    const priced = summarizeExpenses(list, 4_000);
    expect([priced.unpriced, pricedTotal(priced)]).toEqual([0, 25]);
    expect(getRemainingAmount(list[1], 0).usdP2P).toBeNull();
  });

  it.each([
    ['semanal', 10, 43.3],
    ['quincenal', 50, 100],
    ['anual', 120, 10],
    ['unico', 10, 0],
    [null, 10, 10],
    ['cada siglo', 10, 10],
  ])('a fixed %s expense of %d adds %d a month', (recurrence, usd, monthly) => {
    const s = summarizeExpenses([expense({ expense_type: 'fijo', recurrence, amount_usd_p2p: usd })]);
    expect(s.fixedMonthly).toBeCloseTo(monthly, 10);
    expect(s.byType.fijo).toBe(usd);
    expect(s.totalUsd).toBe(usd);
  });

  it('holds every category, level and type even for no expenses', () => {
    const s = summarizeExpenses([]);
    expect(Object.keys(s.byCategory)).toEqual([
      'alimentacion',
      'medicamentos',
      'nomina',
      'mantenimiento',
      'combustible',
      'servicios',
      'insumos',
      'otros',
    ]);
    expect(s.byTriage).toEqual({ supervivencia: 0, operacional: 0, crecimiento: 0 });
    expect(s.byType).toEqual({ fijo: 0, variable: 0, extraordinario: 0 });
    expect([s.totalUsd, s.fixedMonthly, s.count]).toEqual([0, 0, 0]);
  });

  it('adds by category, by stored level or the category level, and by type', () => {
    const s = summarizeExpenses(
      [
        expense({ category: 'alimentacion', amount_usd_p2p: 15, payment_status: 'pendiente' }),
        expense({
          category: 'nomina',
          amount_cop: 40_000,
          triage_level: 'crecimiento',
          expense_type: 'extraordinario',
        }),
        expense({ category: 'rara', amount_usd: 2 }),
      ],
      4_000,
    );
    expect(s.totalUsd).toBe(27);
    expect(s.byCategory).toMatchObject({ alimentacion: 15, nomina: 10, rara: 2 });
    expect(s.byTriage).toEqual({ supervivencia: 15, operacional: 2, crecimiento: 10 });
    expect(s.byType).toEqual({ fijo: 0, variable: 17, extraordinario: 10 });
    expect(s.count).toBe(3);
  });
});
