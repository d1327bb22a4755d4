import { categoryInfo, currencyInfo } from './expenseCatalogs';
import { PaymentStatusBadge, UsdFigure } from './ExpenseBits';
import { getEffectiveUsd } from './expenseMath';
import { shortDate, whole } from './expenseFormat';
import { fixedGroups, fixedMonthlyEstimate, isFixed, plural } from './expenseViewRules';
import type { Expense, ExpenseRates } from './expenseTypes';

interface Props {
  expenses: Expense[];
  rates: ExpenseRates;
  nothing: boolean;
  onNew: () => void;
  onEdit: (expense: Expense) => void;
}

export function FixedExpensesView({ expenses, rates, nothing, onNew, onEdit }: Props) {
  const copRate = rates.cop > 0 ? rates.cop : 0;
  const fixed = expenses.filter(isFixed);
  const groups = fixedGroups(expenses);
  const estimate = fixedMonthlyEstimate(expenses, copRate);

  return (
    <div className="space-y-3">
      <div className="glass-card-static flex flex-wrap items-center justify-between gap-3 p-4">
        <div>
          <div className="text-2xl font-bold text-content">
            <UsdFigure value={estimate} />{' '}
            <span className="text-sm font-normal text-content-muted">estimado mensual p2p</span>
          </div>
          <div className="text-xs text-content-dim">
            {fixed.length} gasto{plural(fixed.length)} fijo{plural(fixed.length)}
          </div>
        </div>
        <button
          type="button"
          onClick={onNew}
          className="rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white"
        >
          Nuevo Gasto Fijo
        </button>
      </div>
      {fixed.length === 0 && (
        <div className="glass-card-static p-10 text-center text-content-dim">
          {nothing ? (
            <p>[SIN GASTOS FIJOS]</p>
          ) : (
            <>
              <p className="font-semibold text-content">Sin gastos fijos registrados</p>
              <p className="text-sm">Agrega gastos recurrentes como nómina, alquiler, seguros, etc.</p>
            </>
          )}
        </div>
      )}
      {groups.map((group) => (
        <section key={group.key} className="space-y-2">
          <h4 className="text-sm font-semibold text-content-dim">
            {group.label} ({group.items.length})
          </h4>
          {group.items.map((e) => {
            const c = categoryInfo(e.category);
            const currency = currencyInfo(e.currency || 'COP');
            return (
              <button
                type="button"
                key={e.id}
                onClick={() => onEdit(e)}
                className="glass-card-static flex w-full flex-wrap items-start justify-between gap-3 p-4 text-left"
              >
                <div className="space-y-1">
                  <div className="font-semibold text-content">
                    {c.icon} {e.description}
                  </div>
                  <div className="flex flex-wrap items-center gap-2 text-xs text-content-dim">
                    <PaymentStatusBadge status={e.payment_status || 'pagado'} />
                    <span>
                      {c.label}
                      {e.due_date ? ` · Próximo: ${shortDate(e.due_date)}` : ''}
                    </span>
                  </div>
                </div>
                <div className="text-right">
                  <div className="font-bold text-content">
                    <UsdFigure value={getEffectiveUsd(e, copRate)} />{' '}
                    <span className="text-xs text-content-muted">p2p</span>
                  </div>
                  {currency.code !== 'USD_P2P' && (
                    <div className="text-xs text-content-muted">
                      {currency.symbol} {whole(Number(e.amount_original ?? 0))} {currency.label}
                    </div>
                  )}
                </div>
              </button>
            );
          })}
        </section>
      ))}
    </div>
  );
}
