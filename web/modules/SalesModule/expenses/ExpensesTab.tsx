import { useState } from 'react';
import { failureText } from '@/ui/notices/failureText';
import { LoadFailure, ToastContainer, useToast } from '@/ui/notices';
import { useTheme } from '@/ui/theme';
import { ExpenseForm } from './ExpenseForm';
import { ExpenseHistoryView } from './ExpenseHistoryView';
import { ExpenseSummaryView } from './ExpenseSummaryView';
import { FixedExpensesView } from './FixedExpensesView';
import { PendingExpensesView } from './PendingExpensesView';
import type { ExpensePresets } from './expenseForm';
import { deleteExpense, markExpensePaid, registerPartialPayment, saveExpense } from './expensesService';
import { isUnpaid } from './expenseViewRules';
import type { Expense, ExpenseRates } from './expenseTypes';
import { useExpenses } from './useExpenses';

const EXPENSE_TABS = [
  { key: 'resumen', label: 'Resumen' },
  { key: 'por_pagar', label: 'Por Pagar' },
  { key: 'historial', label: 'Historial' },
  { key: 'gastos_fijos', label: 'Gastos Fijos' },
] as const;

type View = (typeof EXPENSE_TABS)[number]['key'];

type FormTarget = { expense: Expense | null; presets: ExpensePresets; key: number } | null;

/** The farm's expenses: month summary, what is to pay, the history and the fixed expenses. */
export function ExpensesTab({ rates }: { rates: ExpenseRates }) {
  const { expenses, loading, failure, retry, refresh } = useExpenses();
  const { theme } = useTheme();
  const nothing = theme === 'nothing';
  const toast = useToast();
  const [view, setView] = useState<View>('resumen');
  const [form, setForm] = useState<FormTarget>(null);
  const unpaid = expenses.filter(isUnpaid).length;

  const openNew = (presets: ExpensePresets = {}) => setForm({ expense: null, presets, key: Date.now() });
  const openEdit = (expense: Expense) => setForm({ expense, presets: {}, key: Date.now() });

  const run = async (action: () => Promise<unknown>, failure: string) => {
    try {
      await action();
      await refresh();
      return true;
    } catch (error) {
      console.error(failure, error);
      // A refusal of the database says what to change; anything else what to do next.
      toast.error(`${failure}: ${failureText(error, 'revisa tu conexión e inténtalo de nuevo.')}`);
      return false;
    }
  };

  const save = async (expense: Expense) => {
    const ok = await run(() => saveExpense(expense, rates), 'No se pudo guardar el gasto');
    if (ok) setForm(null);
    return ok;
  };

  const font = nothing ? { fontFamily: 'Space Mono, monospace' } : undefined;
  return (
    <div className="space-y-4" style={font}>
      <div className="flex flex-wrap gap-2" role="tablist">
        {EXPENSE_TABS.map((t) => (
          <button
            key={t.key}
            type="button"
            role="tab"
            aria-selected={view === t.key}
            onClick={() => setView(t.key)}
            style={nothing ? { fontFamily: 'Space Grotesk, sans-serif' } : undefined}
            className={`relative rounded-lg px-4 py-2 text-sm font-semibold ${
              view === t.key ? 'bg-accent text-white' : 'border border-edge text-content'
            }`}
          >
            {t.label}
            {t.key === 'por_pagar' && unpaid > 0 && (
              <span className="ml-2 rounded-full bg-semantic-warning px-1.5 text-xs text-on-warning">
                {unpaid}
              </span>
            )}
          </button>
        ))}
      </div>
      {form && (
        <ExpenseForm
          key={form.key}
          expense={form.expense}
          presets={form.presets}
          rates={rates}
          nothing={nothing}
          onSave={save}
          onClose={() => setForm(null)}
        />
      )}
      {loading ? (
        <div className="p-8 text-center text-content-dim">
          {nothing ? '[CARGANDO...]' : 'Cargando gastos...'}
        </div>
      ) : failure ? (
        <LoadFailure title="No se pudieron cargar los gastos" failure={failure} onRetry={retry} />
      ) : (
        <>
          {view === 'resumen' && <ExpenseSummaryView expenses={expenses} rates={rates} />}
          {view === 'por_pagar' && (
            <PendingExpensesView
              expenses={expenses}
              rates={rates}
              nothing={nothing}
              onPaid={(e) => void run(() => markExpensePaid(e.id!, rates), 'No se pudo registrar el pago')}
              onPartial={(e, amount) =>
                void run(() => registerPartialPayment(e.id!, amount, rates), 'No se pudo registrar el abono')
              }
            />
          )}
          {view === 'historial' && (
            <ExpenseHistoryView
              expenses={expenses}
              rates={rates}
              nothing={nothing}
              onNew={() => openNew()}
              onEdit={openEdit}
              onDelete={(e) => void run(() => deleteExpense(e.id!), 'No se pudo eliminar el gasto')}
            />
          )}
          {view === 'gastos_fijos' && (
            <FixedExpensesView
              expenses={expenses}
              rates={rates}
              nothing={nothing}
              onNew={() =>
                openNew({ expense_type: 'fijo', recurrence: 'mensual', payment_status: 'pendiente' })
              }
              onEdit={openEdit}
            />
          )}
        </>
      )}
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </div>
  );
}
