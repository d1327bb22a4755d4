// The expense form's values: the defaults of a new one, the values of a stored one, the record
// it saves and the rate warning.
import { farmToday } from '@/platform/bridge/dates';
import { currencyInfo } from './expenseCatalogs';
import { convertToUsdP2P } from './expenseMath';
import type { Expense, ExpenseRates } from './expenseTypes';

export const PAYMENT_METHODS = [
  { key: 'efectivo', label: 'Efectivo' },
  { key: 'transferencia', label: 'Transferencia' },
  { key: 'credito', label: 'Crédito' },
  { key: 'otro', label: 'Otro' },
] as const;

export interface ExpenseFormState {
  date: string;
  category: string;
  description: string;
  currency: string;
  amount_original: number;
  payment_method: string;
  receipt_ref: string | null;
  notes: string | null;
  payment_status: string;
  expense_type: string;
  recurrence: string;
  due_date: string | null;
  amount_paid: number;
}

export type ExpensePresets = Partial<
  Pick<ExpenseFormState, 'expense_type' | 'recurrence' | 'payment_status'>
>;

export function newExpenseForm(presets: ExpensePresets = {}, now: Date = new Date()): ExpenseFormState {
  return {
    date: farmToday(now),
    category: 'alimentacion',
    description: '',
    currency: 'USD_P2P',
    amount_original: 0,
    payment_method: 'efectivo',
    receipt_ref: null,
    notes: null,
    payment_status: 'pagado',
    expense_type: 'variable',
    recurrence: 'unico',
    due_date: null,
    amount_paid: 0,
    ...presets,
  };
}

export function formFromExpense(e: Expense): ExpenseFormState {
  const currency = e.currency || (Number(e.amount_usd) > 0 ? 'USD_P2P' : 'COP');
  const amount =
    e.amount_original ??
    (currency === 'USD_P2P' ? (e.amount_usd ?? 0) : currency === 'COP' ? e.amount_cop : 0) ??
    0;
  return {
    date: e.date,
    category: e.category,
    description: e.description,
    currency,
    amount_original: Number(amount) || 0,
    payment_method: e.payment_method ?? 'efectivo',
    receipt_ref: e.receipt_ref ?? null,
    notes: e.notes ?? null,
    payment_status: e.payment_status || 'pagado',
    expense_type: e.expense_type || 'variable',
    recurrence: e.recurrence || 'unico',
    due_date: e.due_date ?? null,
    amount_paid: Number(e.amount_paid) || 0,
  };
}

/** The rate the warning looks at: 1 for $ p2p; a missing rate is 0. */
export function currencyRate(currency: string, rates: ExpenseRates | null | undefined): number {
  if (currency === 'USD_P2P') return 1;
  if (!rates) return 0;
  if (currency === 'BS') return rates.p2p || 0;
  if (currency === 'COP') return rates.cop || 0;
  if (currency === 'EUR_BCV') return rates.euro_bcv || 0;
  return 0;
}

/** "Tasa … no disponible…" when the currency's rate is missing; null when it can be saved. */
export function rateWarning(form: ExpenseFormState, rates: ExpenseRates | null | undefined): string | null {
  if (form.currency === 'USD_P2P') return null;
  if (rates && currencyRate(form.currency, rates) > 0) return null;
  return `Tasa ${currencyInfo(form.currency).label} no disponible. Registra en $ p2p o actualiza tasas.`;
}

export function previewUsd(form: ExpenseFormState, rates: ExpenseRates | null | undefined): number | null {
  if (!rates || form.currency === 'USD_P2P' || !(form.amount_original > 0) || rateWarning(form, rates))
    return null;
  const value = convertToUsdP2P(form.amount_original, form.currency, rates);
  return value > 0 ? value : null;
}

export const canSave = (form: ExpenseFormState, rates: ExpenseRates | null | undefined) =>
  form.description.trim() !== '' &&
  Number.isFinite(form.amount_original) &&
  form.amount_original > 0 &&
  !rateWarning(form, rates);

export function expenseFromForm(form: ExpenseFormState, id?: string): Expense {
  const record: Expense = {
    date: form.date,
    category: form.category,
    description: form.description,
    currency: form.currency,
    amount_original: form.amount_original,
    amount_cop: form.currency === 'COP' ? form.amount_original : 0,
    amount_usd: form.currency === 'USD_P2P' ? form.amount_original : null,
    payment_method: form.payment_method,
    receipt_ref: form.receipt_ref,
    notes: form.notes,
    payment_status: form.payment_status,
    expense_type: form.expense_type,
    recurrence: form.recurrence,
    due_date: form.due_date,
    amount_paid: form.amount_paid,
  };
  if (id) record.id = id;
  return record;
}
