import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PageRates } from '@/platform/bridge';

const rates = vi.hoisted(() => ({
  answers: [] as (PageRates | Error)[],
  fetchRates: vi.fn(),
  saveRates: vi.fn(async () => {}),
}));
vi.mock('@/platform/bridge', () => ({
  fetchRates: rates.fetchRates,
  saveRates: rates.saveRates,
}));

import { RATES_REFRESH_MS, RatesWidget } from './RatesWidget';
import { convert } from './CurrencyCalculatorModal';
import type { CurrentRates } from '../services/saleTypes';

const answer = (...list: (PageRates | Error)[]) => {
  rates.answers = list;
  rates.fetchRates.mockImplementation(async () => {
    const next = rates.answers.length > 1 ? rates.answers.shift()! : rates.answers[0];
    if (next instanceof Error) throw next;
    return next;
  });
};

// Lets the pending load settle under the fake clock.
const settle = () => act(async () => {});

let reports: CurrentRates[];
const mount = async () => {
  reports = [];
  render(<RatesWidget onRatesChange={(r) => reports.push(r)} />);
  await settle();
};
const card = (label: string) => screen.getByRole('group', { name: label });

beforeEach(() => {
  vi.useFakeTimers();
  rates.fetchRates.mockReset();
  rates.saveRates.mockClear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('RatesWidget', () => {
  it.each([
    [45.2, '23.84%', 'text-semantic-danger'],
    [43.0, '17.81%', 'text-content-muted'],
  ])('shows the parallel gap at 36.5/%s as %s', async (p2p, gap, tone) => {
    answer({ bcv: 36.5, p2p, cop: 4000 });
    await mount();
    const shown = within(card('P2P (Paralelo)')).getByTestId('rate-gap');
    expect(shown.textContent).toBe(gap);
    expect(shown.className).toContain(tone);
    expect(rates.saveRates).toHaveBeenCalledWith({ bcv: 36.5, p2p, cop: 4000, euro_bcv: 0 });
    expect(within(card('EURO BCV')).getByText('--')).toBeTruthy();
  });

  it('reports a typed parallel rate, yet records only the fetched one', async () => {
    answer({ bcv: 40, p2p: 44, cop: 4000, euro_bcv: 43 });
    await mount();
    expect(reports[0]).toEqual({ bcv: 0, p2p: 0, cop: 0, euro_bcv: 0 });
    fireEvent.click(screen.getByRole('button', { name: 'Editar manualmente' }));
    fireEvent.change(screen.getByLabelText('Tasa P2P manual'), { target: { value: '50' } });
    expect(reports.at(-1)).toEqual({ bcv: 40, p2p: 50, cop: 4000, euro_bcv: 43 });
    expect(within(card('P2P (Paralelo)')).getByTestId('rate-gap').textContent).toBe('25.00%');
    expect(screen.getByText(/\(manual\)/).textContent).toBe('P2P: Bs. 50,00 (manual)');

    await act(async () => vi.advanceTimersByTime(RATES_REFRESH_MS));
    expect(rates.fetchRates).toHaveBeenCalledTimes(2);
    expect(rates.saveRates).toHaveBeenLastCalledWith({ bcv: 40, p2p: 44, cop: 4000, euro_bcv: 43 });

    fireEvent.click(screen.getByRole('button', { name: 'Usar tasa API' }));
    expect(reports.at(-1)!.p2p).toBe(44);
  });

  it('loads again only at 300 seconds', async () => {
    answer({ bcv: 36, p2p: 45, cop: 4000 });
    await mount();
    await act(async () => vi.advanceTimersByTime(RATES_REFRESH_MS - 1));
    expect(rates.fetchRates).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTime(1));
    expect(rates.fetchRates).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['a parallel rate of 0', { bcv: 36, p2p: 0, cop: 4000 }, null],
    ['no rates at all', { bcv: 0, p2p: 0, cop: 0 }, 'No se pudieron obtener las tasas'],
    ['a failed load', new Error('down'), 'Error al cargar tasas'],
  ])('records nothing after %s', async (_, reply, message) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    answer(reply);
    await mount();
    expect(rates.saveRates).not.toHaveBeenCalled();
    if (message) expect(screen.getByText(message)).toBeTruthy();
  });
});

describe('the calculator', () => {
  const day = { bcv: 36.5, p2p: 45.2, cop: 4000, euro_bcv: 0 };

  it.each([
    ['100', 'USD', 'BCV', 'to_ves', 3650],
    ['3650.00', 'USD', 'BCV', 'from_ves', 100],
    ['1000', 'USD', 'P2P', 'from_ves', 1000 / 45.2],
    ['100', 'EUR', 'BCV', 'to_ves', 0],
    ['abc', 'USD', 'BCV', 'to_ves', 0],
    ['-5', 'USD', 'BCV', 'to_ves', 0],
  ] as const)('%s %s at %s %s gives %d', (amount, currency, source, direction, result) => {
    expect(convert(amount, currency, source, direction, day).result).toBeCloseTo(result, 10);
  });

  it('converts, swaps and says when a rate is missing', async () => {
    answer({ bcv: 36.5, p2p: 45.2, cop: 4000 });
    await mount();
    fireEvent.click(screen.getByRole('button', { name: 'Abrir calculadora' }));
    const result = () => screen.getByTestId('calculator-result').textContent;
    expect(result()).toContain('Bs. 3.650,00');
    fireEvent.click(screen.getByRole('button', { name: 'Invertir conversión' }));
    expect((screen.getByLabelText('Monto') as HTMLInputElement).value).toBe('3650.00');
    expect(result()).toContain('$ 100,00');
    fireEvent.click(screen.getByRole('button', { name: 'P2P (Paralelo)' }));
    fireEvent.change(screen.getByLabelText('Monto'), { target: { value: '1000' } });
    expect(result()).toContain('$ 22,12');
    fireEvent.click(screen.getByRole('button', { name: 'Euro' }));
    expect(result()).toContain('---');
    expect(result()).toContain('⚠️ Tasa no disponible');
    expect(screen.getByTestId('calculator-rate-line').textContent).toBe('Tasa no disponible');
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'Calculadora' })).toBeNull();
  });
});
