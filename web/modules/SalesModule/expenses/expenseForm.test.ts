import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  canSave,
  expenseFromForm,
  formFromExpense,
  newExpenseForm,
  previewUsd,
  rateWarning,
} from './expenseForm';

afterEach(() => vi.useRealTimers());

const rates = { bcv: 40, p2p: 50, cop: 4_000 };

describe('the expense form', () => {
  it("starts on the farm's local date with the button's presets", () => {
    const form = newExpenseForm(
      { expense_type: 'fijo', recurrence: 'mensual', payment_status: 'pendiente' },
      new Date(2025, 2, 10, 21),
    );
    expect(form).toMatchObject({
      date: '2025-03-10',
      currency: 'USD_P2P',
      expense_type: 'fijo',
      payment_status: 'pendiente',
    });
  });

  it.each([
    [{ currency: 'BS', amount_original: 1_000 }, rates, null, 20],
    [
      { currency: 'BS', amount_original: 1_000 },
      { ...rates, p2p: 0 },
      'Tasa Bs.D no disponible. Registra en $ p2p o actualiza tasas.',
      null,
    ],
    [{ currency: 'EUR_BCV', amount_original: 100 }, { ...rates, p2p: 0, euro_bcv: 60 }, null, null],
    [
      { currency: 'COP', amount_original: 8_000 },
      null,
      'Tasa COP no disponible. Registra en $ p2p o actualiza tasas.',
      null,
    ],
    [{ currency: 'USD_P2P', amount_original: 5 }, null, null, null],
  ])('%j at %j: warning %s, preview %s', (values, given, warning, preview) => {
    const form = { ...newExpenseForm(), description: 'x', ...values };
    expect(rateWarning(form, given)).toBe(warning);
    expect(previewUsd(form, given)).toBe(preview);
    expect(canSave(form, given)).toBe(warning === null);
  });

  it.each([
    ['', 5],
    ['  ', 5],
    ['Sal', 0],
    ['Sal', -3],
  ])('will not save "%s" for %d', (description, amount) => {
    expect(canSave({ ...newExpenseForm(), description, amount_original: amount }, rates)).toBe(false);
  });

  it('reads an older peso row and sends pesos and dollars apart', () => {
    const form = formFromExpense({
      id: 'e',
      date: '2024-01-02',
      category: 'otros',
      description: 'Viejo',
      amount_cop: 9_000,
    });
    expect(form).toMatchObject({
      currency: 'COP',
      amount_original: 9_000,
      payment_status: 'pagado',
      recurrence: 'unico',
    });
    expect(expenseFromForm(form, 'e')).toMatchObject({ id: 'e', amount_cop: 9_000, amount_usd: null });
    const dollars = formFromExpense({
      date: '2024-01-02',
      category: 'otros',
      description: 'V',
      amount_usd: 12,
      amount_cop: 0,
    });
    expect(dollars).toMatchObject({ currency: 'USD_P2P', amount_original: 12 });
    expect(expenseFromForm(dollars)).toMatchObject({ amount_cop: 0, amount_usd: 12 });
  });
});
