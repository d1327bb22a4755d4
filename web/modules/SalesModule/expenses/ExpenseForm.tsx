import { useState } from 'react';
import {
  EXPENSE_CATEGORIES,
  EXPENSE_CURRENCIES,
  EXPENSE_TYPES,
  PAYMENT_STATUSES,
  RECURRENCES,
  currencyInfo,
} from './expenseCatalogs';
import {
  PAYMENT_METHODS,
  canSave,
  expenseFromForm,
  formFromExpense,
  newExpenseForm,
  previewUsd,
  rateWarning,
  type ExpensePresets,
  type ExpenseFormState,
} from './expenseForm';
import type { Expense, ExpenseRates } from './expenseTypes';

interface Props {
  expense: Expense | null;
  presets: ExpensePresets;
  rates: ExpenseRates;
  nothing: boolean;
  onSave: (expense: Expense) => Promise<boolean>;
  onClose: () => void;
}

const FIELD = 'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content';

export function ExpenseForm({ expense, presets, rates, nothing, onSave, onClose }: Props) {
  const [form, setForm] = useState<ExpenseFormState>(() =>
    expense ? formFromExpense(expense) : newExpenseForm(presets),
  );
  const [saving, setSaving] = useState(false);
  const set = <K extends keyof ExpenseFormState>(key: K, value: ExpenseFormState[K]) =>
    setForm((f) => ({ ...f, [key]: value }));
  const warning = rateWarning(form, rates);
  const preview = previewUsd(form, rates);
  const symbol = currencyInfo(form.currency).symbol;
  const ready = canSave(form, rates) && !saving;

  const save = async () => {
    if (!ready) return;
    setSaving(true);
    const ok = await onSave(expenseFromForm(form, expense?.id));
    if (!ok) setSaving(false);
  };

  const amountNumber = (text: string) => {
    const n = Number(text);
    return Number.isFinite(n) && n >= 0 ? n : 0;
  };

  return (
    <div className="glass-card-static space-y-3 p-4" data-testid="expense-form">
      <div className="flex items-center justify-between">
        <h3
          className="font-bold text-content"
          style={nothing ? { fontFamily: 'Space Grotesk, sans-serif' } : undefined}
        >
          {expense ? 'Editar Gasto' : 'Nuevo Gasto'}
        </h3>
        <button type="button" aria-label="Cerrar" onClick={onClose} className="text-content-muted">
          ✕
        </button>
      </div>
      <div className="grid gap-3 sm:grid-cols-3">
        <input
          type="date"
          aria-label="Fecha"
          className={FIELD}
          value={form.date}
          onChange={(e) => set('date', e.target.value)}
        />
        <select
          aria-label="Categoría"
          className={FIELD}
          value={form.category}
          onChange={(e) => set('category', e.target.value)}
        >
          {Object.entries(EXPENSE_CATEGORIES).map(([key, c]) => (
            <option key={key} value={key}>
              {c.label}
            </option>
          ))}
        </select>
        <select
          aria-label="Método de pago"
          className={FIELD}
          value={form.payment_method}
          onChange={(e) => set('payment_method', e.target.value)}
        >
          {PAYMENT_METHODS.map((m) => (
            <option key={m.key} value={m.key}>
              {m.label}
            </option>
          ))}
        </select>
        <input
          aria-label="Descripción"
          placeholder="Descripción *"
          className={FIELD}
          value={form.description}
          onChange={(e) => set('description', e.target.value)}
        />
        <select
          aria-label="Moneda"
          className={FIELD}
          value={form.currency}
          onChange={(e) => set('currency', e.target.value)}
        >
          {EXPENSE_CURRENCIES.map((c) => (
            <option key={c.code} value={c.code}>
              {c.label}
            </option>
          ))}
        </select>
        <input
          type="number"
          min={0}
          step="any"
          aria-label="Monto"
          placeholder={`Monto (${symbol}) *`}
          className={FIELD}
          value={form.amount_original === 0 ? '' : form.amount_original}
          onChange={(e) => set('amount_original', amountNumber(e.target.value))}
        />
        <select
          aria-label="Estado"
          className={FIELD}
          value={form.payment_status}
          onChange={(e) => set('payment_status', e.target.value)}
        >
          {Object.entries(PAYMENT_STATUSES).map(([key, s]) => (
            <option key={key} value={key}>
              {s.icon} {s.label}
            </option>
          ))}
        </select>
        <select
          aria-label="Tipo"
          className={FIELD}
          value={form.expense_type}
          onChange={(e) => set('expense_type', e.target.value)}
        >
          {Object.entries(EXPENSE_TYPES).map(([key, t]) => (
            <option key={key} value={key}>
              {t.icon} {t.label}
            </option>
          ))}
        </select>
        <select
          aria-label="Recurrencia"
          className={FIELD}
          value={form.recurrence}
          onChange={(e) => set('recurrence', e.target.value)}
        >
          {Object.entries(RECURRENCES).map(([key, r]) => (
            <option key={key} value={key}>
              {r.label}
            </option>
          ))}
        </select>
        {form.payment_status !== 'pagado' && (
          <label className="text-xs text-content-dim">
            Fecha de vencimiento
            <input
              type="date"
              className={FIELD}
              value={form.due_date ?? ''}
              onChange={(e) => set('due_date', e.target.value || null)}
            />
          </label>
        )}
        {form.payment_status === 'parcial' && (
          <label className="text-xs text-content-dim">
            Monto pagado ({symbol})
            <input
              type="number"
              min={0}
              step="any"
              className={FIELD}
              value={form.amount_paid}
              onChange={(e) => set('amount_paid', amountNumber(e.target.value))}
            />
          </label>
        )}
      </div>
      {warning && <p className="text-xs text-semantic-warning">{warning}</p>}
      {preview !== null && (
        <p className="text-xs text-content-dim">
          ≈ ${preview.toLocaleString(undefined, { maximumFractionDigits: 4 })} p2p
        </p>
      )}
      <div className="flex justify-end">
        <button
          type="button"
          disabled={!ready}
          onClick={() => void save()}
          className="rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white disabled:opacity-50"
        >
          {saving ? 'Guardando...' : 'Guardar'}
        </button>
      </div>
    </div>
  );
}
