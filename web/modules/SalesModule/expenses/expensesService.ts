// The farm's expenses in the `expenses` table: load, save, delete, payments and the overdue mark.
import { supabase } from '@/core/supabase';
import { getServiceContext, haciendaScope, withHacienda } from '@/core/serviceContext';
import { farmToday } from '@/platform/bridge/dates';
import { CATEGORY_TRIAGE } from './expenseCatalogs';
import { convertToUsdP2P, wholeAmount } from './expenseMath';
import type { Expense, ExpenseRates } from './expenseTypes';

export const EXPENSES_LOAD_LIMIT = 20_000;

const now = () => new Date().toISOString();

/** The farm's expenses, newest first, at most 20,000; an empty list when the load fails. */
export async function loadExpenses(): Promise<Expense[]> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await withHacienda(
    supabase.from('expenses').select('*').eq('user_id', userId),
    haciendaId,
  )
    .order('date', { ascending: false })
    .range(0, EXPENSES_LOAD_LIMIT - 1);
  if (error) {
    // Expenses that could not be read are not zero expenses: the tabs and the P&L say so.
    console.error('expensesService.load error:', error);
    throw error;
  }
  return (data ?? []) as Expense[];
}

const rateOrNull = (rates: ExpenseRates | undefined, key: keyof ExpenseRates) =>
  rates && rates[key] !== undefined && rates[key] !== null ? Number(rates[key]) : null;

export async function saveExpense(expense: Expense, rates?: ExpenseRates): Promise<Expense> {
  const { userId, haciendaId } = await getServiceContext();
  const currency = expense.currency || 'COP';
  const amount = expense.amount_original ?? expense.amount_cop;
  const usd = rates ? convertToUsdP2P(amount ?? 0, currency, rates) : (expense.amount_usd_p2p ?? null);
  const status = expense.payment_status || 'pagado';
  const paid = status === 'pagado';
  const row = {
    user_id: userId,
    ...haciendaScope(haciendaId),
    date: expense.date,
    category: expense.category,
    description: expense.description,
    amount_cop: expense.amount_cop ?? 0,
    amount_usd: expense.amount_usd ?? null,
    currency,
    amount_original: amount ?? null,
    tasa_p2p_at_save: rateOrNull(rates, 'p2p'),
    tasa_bcv_at_save: rateOrNull(rates, 'bcv'),
    tasa_cop_at_save: rateOrNull(rates, 'cop'),
    tasa_euro_at_save: rateOrNull(rates, 'euro_bcv'),
    amount_usd_p2p: usd,
    triage_level: CATEGORY_TRIAGE[expense.category] ?? 'operacional',
    payment_method: expense.payment_method || 'efectivo',
    receipt_ref: expense.receipt_ref ?? null,
    notes: expense.notes ?? null,
    payment_status: status,
    expense_type: expense.expense_type || 'variable',
    recurrence: expense.recurrence || 'unico',
    due_date: expense.due_date || null,
    amount_paid: paid ? (amount ?? 0) : (expense.amount_paid ?? 0),
    amount_paid_usd_p2p: paid
      ? usd
      : expense.amount_paid !== undefined && expense.amount_paid !== null && rates
        ? convertToUsdP2P(expense.amount_paid, currency, rates)
        : null,
    updated_at: now(),
  };
  if (expense.id) {
    const { data, error } = await supabase
      .from('expenses')
      .update(row)
      .eq('id', expense.id)
      .eq('user_id', userId)
      .select()
      .single();
    if (error) throw error;
    return data as Expense;
  }
  const { data, error } = await supabase.from('expenses').insert(row).select().single();
  if (error) throw error;
  return data as Expense;
}

export async function deleteExpense(id: string): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const { error } = await withHacienda(
    supabase.from('expenses').delete().eq('id', id).eq('user_id', userId),
    haciendaId,
  );
  if (error) throw error;
}

async function readForPayment(id: string, userId: string) {
  const { data, error } = await supabase
    .from('expenses')
    .select('amount_original, amount_cop, amount_paid, currency')
    .eq('id', id)
    .eq('user_id', userId)
    .maybeSingle();
  if (error) throw error;
  if (!data) throw new Error('Ese gasto ya no existe. Actualiza la lista y vuelve a intentarlo.');
  return data as Pick<Expense, 'amount_original' | 'amount_cop' | 'amount_paid' | 'currency'>;
}

async function writePayment(id: string, userId: string, patch: Partial<Expense>): Promise<Expense> {
  const { data, error } = await supabase
    .from('expenses')
    .update({ ...patch, updated_at: now() })
    .eq('id', id)
    .eq('user_id', userId)
    .select()
    .single();
  if (error) throw error;
  return data as Expense;
}

export async function markExpensePaid(id: string, rates?: ExpenseRates): Promise<Expense> {
  const { userId } = await getServiceContext();
  const stored = await readForPayment(id, userId);
  const whole = wholeAmount(stored);
  return writePayment(id, userId, {
    payment_status: 'pagado',
    amount_paid: whole,
    amount_paid_usd_p2p: rates ? convertToUsdP2P(whole, stored.currency || 'COP', rates) : null,
  });
}

export async function registerPartialPayment(
  id: string,
  amountNow: number,
  rates?: ExpenseRates,
): Promise<Expense> {
  const { userId } = await getServiceContext();
  const stored = await readForPayment(id, userId);
  const whole = wholeAmount(stored);
  let paid = (Number(stored.amount_paid) || 0) + amountNow;
  const complete = paid >= whole;
  // An overpayment is cut to the whole amount.
  if (complete) paid = whole;
  return writePayment(id, userId, {
    payment_status: complete ? 'pagado' : 'parcial',
    amount_paid: paid,
    amount_paid_usd_p2p: rates ? convertToUsdP2P(paid, stored.currency || 'COP', rates) : null,
  });
}

/**
 * Marks the pending expenses whose due date is before today (the farm's local date) as overdue;
 * how many it marked, or 0 when the update fails.
 */
export async function checkOverdueExpenses(today: string = farmToday()): Promise<number> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await withHacienda(
    supabase
      .from('expenses')
      .update({ payment_status: 'vencido', updated_at: now() })
      .eq('user_id', userId)
      .eq('payment_status', 'pendiente')
      .lt('due_date', today),
    haciendaId,
  ).select('id');
  if (error) {
    console.error('checkOverdueExpenses error:', error);
    return 0;
  }
  return (data ?? []).length;
}
