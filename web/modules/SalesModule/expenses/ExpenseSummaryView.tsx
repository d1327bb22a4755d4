import { EXPENSE_TYPES } from './expenseCatalogs';
import { UsdFigure } from './ExpenseBits';
import { ExpenseCard } from './ExpenseCard';
import { getEffectiveUsd, pricedTotal, summarizeExpenses } from './expenseMath';
import { usd } from './expenseFormat';
import { amountToPay, inCurrentMonth, isUnpaid, plural, typeShares } from './expenseViewRules';
import type { Expense, ExpenseRates } from './expenseTypes';

const TYPE_COLOURS = { fijo: '#3B82F6', variable: '#F59E0B', extraordinario: '#8B5CF6' } as const;

export function ExpenseSummaryView({ expenses, rates }: { expenses: Expense[]; rates: ExpenseRates }) {
  const copRate = rates.cop > 0 ? rates.cop : 0;
  const month = expenses.filter((e) => inCurrentMonth(e));
  const monthSummary = summarizeExpenses(month, copRate);
  const overall = summarizeExpenses(expenses, copRate);
  const unpaid = expenses.filter(isUnpaid);
  const toPay = amountToPay(expenses, copRate);
  const overdue = unpaid.filter((e) => e.payment_status === 'vencido');
  const monthTotal = pricedTotal(monthSummary);
  const shares = typeShares(monthSummary.byType, monthTotal ?? 0);

  return (
    <div className="space-y-4">
      <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
        <ExpenseCard label="Total Mes" value={monthTotal} rates={rates} detail={`${month.length} gastos`} />
        <ExpenseCard
          label="Pendiente por Pagar"
          value={toPay}
          rates={rates}
          colour={toPay === null || toPay > 0 ? 'var(--warning-text)' : 'var(--success-text)'}
          detail={`${unpaid.length} pendientes`}
        />
        <ExpenseCard
          label="Gastos Fijos / Mes"
          value={overall.unpriced > 0 ? null : overall.fixedMonthly}
          rates={rates}
          detail="estimado mensual"
        />
        <ExpenseCard
          label="Variables del Mes"
          value={
            monthTotal === null ? null : monthSummary.byType.variable + monthSummary.byType.extraordinario
          }
          rates={rates}
          detail="este mes"
        />
      </div>
      {monthTotal !== null && monthTotal > 0 && (
        <div className="glass-card-static space-y-2 p-4">
          <div className="text-sm font-semibold text-content">Fijo vs Variable</div>
          <div className="flex h-3 overflow-hidden rounded-full bg-edge">
            {(['fijo', 'variable', 'extraordinario'] as const).map((key) =>
              shares[key] > 0 ? (
                <div
                  key={key}
                  title={`${EXPENSE_TYPES[key].label}: ${shares[key]}%`}
                  style={{ width: `${shares[key]}%`, background: TYPE_COLOURS[key] }}
                />
              ) : null,
            )}
          </div>
          <div className="flex flex-wrap gap-4 text-xs text-content-dim">
            {(['fijo', 'variable', 'extraordinario'] as const).map((key) => (
              <span key={key} className="flex items-center gap-1">
                <span
                  className="inline-block h-2 w-2 rounded-full"
                  style={{ background: TYPE_COLOURS[key] }}
                />
                {EXPENSE_TYPES[key].icon} {EXPENSE_TYPES[key].label}: {usd(monthSummary.byType[key])}
              </span>
            ))}
          </div>
        </div>
      )}
      {overdue.length > 0 && (
        <div className="rounded-lg border border-semantic-danger/40 bg-semantic-danger/10 p-4 text-sm text-semantic-danger">
          <div className="font-bold">
            {overdue.length} gasto{plural(overdue.length)} vencido{plural(overdue.length)}
          </div>
          <ul className="mt-1 space-y-1">
            {overdue.slice(0, 3).map((e) => (
              <li key={e.id} className="flex justify-between gap-2">
                <span>{e.description}</span>
                <span>
                  <UsdFigure value={getEffectiveUsd(e, copRate)} />
                </span>
              </li>
            ))}
          </ul>
          {overdue.length > 3 && <div className="mt-1">+{overdue.length - 3} más</div>}
        </div>
      )}
    </div>
  );
}
