import { render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ThemeContext } from '@/ui/theme/themeContext';
import type { ThemeName } from '@/ui/theme/themes';
import type { Expense } from '../expenses/expenseTypes';
import { ProfitLossCard } from './ProfitLossCard';
import type { PnlRates } from './profitLossRules';

const stored = vi.hoisted(() => ({ expenses: [] as Expense[] }));
vi.mock('../expenses/expensesService', () => ({ loadExpenses: async () => stored.expenses }));

const today = new Date().toLocaleDateString('en-CA');
const sales = [
  { litros: 100, precio_usd: 0.5, tasa_p2p: 40, fecha_inicio: today },
  { litros: 100, precio_usd: 0.5, fecha_inicio: today },
];
const n = (value: number) => value.toLocaleString();

async function mount(rates: PnlRates, expenses: Expense[], theme: ThemeName = 'military') {
  stored.expenses = expenses;
  render(
    <ThemeContext.Provider value={{ theme, setTheme: () => {} }}>
      <ProfitLossCard sales={sales} rates={rates} />
    </ThemeContext.Provider>,
  );
  return (await screen.findByTestId('pnl-card')).textContent ?? '';
}

const dollars: Expense = { date: today, category: 'alimentacion', description: 'Sal', amount_usd_p2p: 25 };
const pesos: Expense = { date: today, category: 'nomina', description: 'Quincena', amount_cop: 40_000 };

describe('the profit-and-loss card', () => {
  it.each([
    // rates, expenses, texts shown, texts never shown
    [
      'every rate',
      { bcv: 40, p2p: 50, cop: 4_000 },
      [dollars],
      [`Bs P2P: ${n(4_500)}`, '-$25', 'Ganancia $ p2p', `Bs P2P: ${n(3_250)}`, 'Tasa P2P: 50.00 Bs/$'],
      ['sin tasa'],
    ],
    [
      'the parallel rate missing',
      { bcv: 45, p2p: 0, cop: 4_000 },
      [dollars, pesos],
      [`Bs P2P: ${n(4_250)}`, '-$35', `Bs P2P: ${n(2_675)}`, 'Tasa P2P: 45.00 Bs/$'],
      ['sin tasa'],
    ],
    [
      'the peso rate missing',
      { bcv: 40, p2p: 50, cop: 0 },
      [dollars, pesos],
      [`Bs P2P: ${n(4_500)}`, 'Resultado $ p2p', 'Bs P2P: — sin tasa COP'],
      // Pesos counted as dollars would make the expenses $40,025.
      ['Ganancia', 'Pérdida', `-$${n(40_025)}`, 'Costo/litro', 'Distribución de Gastos'],
    ],
    [
      'no rate at all',
      { bcv: 0, p2p: 0, cop: 0 },
      [dollars],
      ['Bs P2P: — sin tasa BCV', '-$25', 'Ganancia $ p2p', '$75'],
      // With a rate of 0 the revenue and the profit in bolívares would both read 2,000.
      ['Tasa P2P', `Bs P2P: ${n(2_000)}`],
    ],
  ] as const)('with %s', async (_name, rates, expenses, shown, hidden) => {
    const text = await mount(rates, [...expenses]);
    for (const part of shown) expect(text).toContain(part);
    for (const part of hidden) expect(text).not.toContain(part);
  });

  it('names the missing rate in the other look too', async () => {
    await mount({ bcv: 0, p2p: 0, cop: 0 }, [dollars], 'nothing');
    const card = screen.getByTestId('pnl-card');
    expect(
      within(card)
        .getAllByTestId('missing-rate')
        .map((m) => m.textContent),
    ).toEqual(['— sin tasa BCV', '— sin tasa BCV']);
  });
});
