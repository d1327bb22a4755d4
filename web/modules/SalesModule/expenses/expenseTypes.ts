import type { ExpenseCurrency } from './expenseCatalogs';

/** One row of `expenses`; older rows may lack the currency, the original amount and the dollars. */
export interface Expense {
  id?: string;
  user_id?: string;
  hacienda_id?: string | null;
  date: string;
  category: string;
  description: string;
  currency?: ExpenseCurrency | string | null;
  amount_original?: number | null;
  amount_cop?: number | null;
  amount_usd?: number | null;
  amount_usd_p2p?: number | null;
  tasa_p2p_at_save?: number | null;
  tasa_bcv_at_save?: number | null;
  tasa_cop_at_save?: number | null;
  tasa_euro_at_save?: number | null;
  triage_level?: string | null;
  payment_method?: string | null;
  receipt_ref?: string | null;
  notes?: string | null;
  payment_status?: string | null;
  expense_type?: string | null;
  recurrence?: string | null;
  due_date?: string | null;
  amount_paid?: number | null;
  amount_paid_usd_p2p?: number | null;
  updated_at?: string;
  created_at?: string;
}

export interface ExpenseRates {
  bcv: number;
  p2p: number;
  cop: number;
  euro_bcv?: number;
}

export interface ExpenseSummary {
  totalUsd: number;
  byCategory: Record<string, number>;
  byTriage: Record<string, number>;
  byType: Record<string, number>;
  fixedMonthly: number;
  count: number;
  /** Expenses left out of the dollar figures: kept only in pesos, with no peso rate to value them. */
  unpriced: number;
}

export interface ExpenseRemaining {
  original: number;
  /** None for an expense kept only in pesos while the peso rate is missing. */
  usdP2P: number | null;
}
