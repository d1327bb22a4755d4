import { useState } from 'react';
import { categoryInfo, currencyInfo } from './expenseCatalogs';
import { PaymentStatusBadge, UsdFigure } from './ExpenseBits';
import { getRemainingAmount } from './expenseMath';
import { shortDate, whole } from './expenseFormat';
import { pendingOrder, plural } from './expenseViewRules';
import type { Expense, ExpenseRates } from './expenseTypes';

interface Props {
  expenses: Expense[];
  rates: ExpenseRates;
  nothing: boolean;
  onPaid: (expense: Expense) => void;
  onPartial: (expense: Expense, amount: number) => void;
}

export function PendingExpensesView({ expenses, rates, nothing, onPaid, onPartial }: Props) {
  const [openId, setOpenId] = useState<string | null>(null);
  const [amount, setAmount] = useState(0);
  const copRate = rates.cop > 0 ? rates.cop : 0;
  const list = pendingOrder(expenses);
  const remainders = list.map((e) => getRemainingAmount(e, copRate).usdP2P);
  const total = remainders.includes(null) ? null : remainders.reduce<number>((s, v) => s + (v ?? 0), 0);

  if (list.length === 0) {
    return (
      <div className="glass-card-static p-10 text-center text-content-dim">
        {nothing ? (
          <p>[SIN CUENTAS PENDIENTES]</p>
        ) : (
          <>
            <div className="text-3xl text-semantic-success">✓</div>
            <p className="font-semibold text-content">Sin cuentas pendientes</p>
            <p className="text-sm">Todos los gastos están al día</p>
          </>
        )}
      </div>
    );
  }

  return (
    <div className="space-y-3">
      <div className="glass-card-static flex flex-wrap items-baseline justify-between gap-2 p-4">
        <div className="text-2xl font-bold text-content">
          <UsdFigure value={total} />{' '}
          <span className="text-sm font-normal text-content-muted">pendiente p2p</span>
        </div>
        <div className="text-sm text-content-dim">
          {list.length} gasto{plural(list.length)} por pagar
        </div>
      </div>
      {list.map((e) => {
        const remaining = getRemainingAmount(e, copRate);
        const currency = currencyInfo(e.currency || 'COP');
        const category = categoryInfo(e.category);
        const overdue = e.payment_status === 'vencido';
        return (
          <div
            key={e.id}
            data-testid="pending-expense"
            className="glass-card-static space-y-2 p-4"
            style={overdue ? { borderLeft: '4px solid var(--danger)' } : undefined}
          >
            <div className="flex flex-wrap items-start justify-between gap-3">
              <div className="space-y-1">
                <div className="font-semibold text-content">
                  {category.icon} {e.description}
                </div>
                <div className="flex flex-wrap items-center gap-2 text-xs text-content-dim">
                  <PaymentStatusBadge status={e.payment_status || 'pendiente'} />
                  <span>{category.label}</span>
                  {e.due_date && <span>Vence: {shortDate(e.due_date)}</span>}
                </div>
              </div>
              <div className="text-right">
                <div className="text-lg font-bold text-semantic-danger">
                  <UsdFigure value={remaining.usdP2P} />
                </div>
                {currency.code !== 'USD_P2P' && (
                  <div className="text-xs text-content-muted">
                    {currency.symbol} {whole(remaining.original)} {currency.label}
                  </div>
                )}
                {e.payment_status === 'parcial' && Boolean(e.amount_paid) && (
                  <div className="text-xs text-content-muted">
                    Abonado: {currency.symbol} {whole(Number(e.amount_paid))}
                  </div>
                )}
              </div>
            </div>
            <div className="flex gap-2">
              <button
                type="button"
                onClick={() => onPaid(e)}
                className="rounded-lg bg-semantic-success/20 px-3 py-1 text-xs font-semibold text-semantic-success"
              >
                Marcar Pagado
              </button>
              <button
                type="button"
                onClick={() => {
                  setOpenId(openId === e.id ? null : (e.id ?? null));
                  setAmount(0);
                }}
                className="rounded-lg border border-edge px-3 py-1 text-xs text-content"
              >
                Abono Parcial
              </button>
            </div>
            {openId === e.id && (
              <div className="flex gap-2">
                <input
                  type="number"
                  min={0}
                  step="any"
                  autoFocus
                  aria-label="Monto del abono"
                  placeholder={`Monto (${currency.symbol})`}
                  value={amount || ''}
                  onChange={(ev) => setAmount(Number(ev.target.value))}
                  className="w-40 rounded-lg border border-edge bg-surface-input px-3 py-1 text-sm text-content"
                />
                <button
                  type="button"
                  disabled={!(amount > 0)}
                  onClick={() => {
                    const paid = amount;
                    setOpenId(null);
                    setAmount(0);
                    onPartial(e, paid);
                  }}
                  className="rounded-lg bg-accent px-3 py-1 text-xs font-semibold text-white disabled:opacity-50"
                >
                  Abonar
                </button>
              </div>
            )}
          </div>
        );
      })}
    </div>
  );
}
