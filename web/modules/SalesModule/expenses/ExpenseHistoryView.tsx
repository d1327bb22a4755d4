import { useState } from 'react';
import { Pagination } from '@/reports/list/Pagination';
import { paginate } from '@/reports/list/paginate';
import { EXPENSE_CATEGORIES, EXPENSE_TYPES, categoryInfo, currencyInfo } from './expenseCatalogs';
import { PaymentStatusBadge, UsdFigure } from './ExpenseBits';
import { getEffectiveUsd, pricedTotal, summarizeExpenses } from './expenseMath';
import { shortDate, whole } from './expenseFormat';
import { inCurrentMonth } from './expenseViewRules';
import type { Expense, ExpenseRates } from './expenseTypes';
import { ScrollTable } from '@/ui/tables';

interface Props {
  expenses: Expense[];
  rates: ExpenseRates;
  nothing: boolean;
  onNew: () => void;
  onEdit: (expense: Expense) => void;
  onDelete: (expense: Expense) => void;
}

const SELECT = 'rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content';

export function ExpenseHistoryView({ expenses, rates, nothing, onNew, onEdit, onDelete }: Props) {
  const [category, setCategory] = useState('');
  const [type, setType] = useState('');
  const [page, setPage] = useState(1);
  const [pageSize, setPageSize] = useState(25);
  const copRate = rates.cop > 0 ? rates.cop : 0;
  const month = expenses.filter((e) => inCurrentMonth(e));
  const monthTotal = pricedTotal(summarizeExpenses(month, copRate));
  const filtered = expenses.filter(
    (e) => (!category || e.category === category) && (!type || (e.expense_type || 'variable') === type),
  );
  const { items, totalPages, safePage } = paginate(filtered, pageSize, page);

  return (
    <div className="space-y-3">
      <div className="glass-card-static flex flex-wrap items-center justify-between gap-3 p-4">
        {nothing ? (
          <div>
            <div className="nothing-label">Gastos este mes</div>
            <div className="nothing-value text-2xl">
              <UsdFigure value={monthTotal} />{' '}
              {monthTotal !== null && <span className="nothing-unit">p2p</span>}
            </div>
            <div className="text-xs text-content-dim">{month.length} registros</div>
          </div>
        ) : (
          <div>
            <div className="text-2xl font-bold text-content">
              <UsdFigure value={monthTotal} />{' '}
              <span className="text-sm font-normal text-content-muted">p2p este mes</span>
            </div>
            <div className="text-xs text-content-dim">{month.length} gastos registrados</div>
          </div>
        )}
        <button
          type="button"
          onClick={onNew}
          className="rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white"
        >
          Nuevo Gasto
        </button>
      </div>
      <div className="flex flex-wrap gap-2">
        <select
          aria-label="Categoría"
          className={SELECT}
          value={category}
          onChange={(e) => {
            setCategory(e.target.value);
            setPage(1);
          }}
        >
          <option value="">Todas las categorías</option>
          {Object.entries(EXPENSE_CATEGORIES).map(([key, c]) => (
            <option key={key} value={key}>
              {c.label}
            </option>
          ))}
        </select>
        <select
          aria-label="Tipo"
          className={SELECT}
          value={type}
          onChange={(e) => {
            setType(e.target.value);
            setPage(1);
          }}
        >
          <option value="">Todos los tipos</option>
          {Object.entries(EXPENSE_TYPES).map(([key, t]) => (
            <option key={key} value={key}>
              {t.icon} {t.label}
            </option>
          ))}
        </select>
      </div>
      {filtered.length === 0 ? (
        <div className="glass-card-static p-10 text-center text-content-dim">
          {nothing ? (
            <p>[SIN GASTOS REGISTRADOS]</p>
          ) : (
            <>
              <p className="font-semibold text-content">Sin gastos registrados</p>
              <p className="text-sm">Registra tu primer gasto para comenzar a ver el P&L</p>
            </>
          )}
        </div>
      ) : (
        <div
          className="border border-edge"
          style={{ borderRadius: nothing ? 4 : 16, borderColor: nothing ? '#222' : undefined }}
        >
          <ScrollTable>
            <table
              className="w-full text-sm text-content"
              style={nothing ? { fontFamily: 'Space Mono, monospace' } : undefined}
            >
              <thead>
                <tr className="border-b border-edge text-left text-xs uppercase text-content-muted">
                  <th className="p-3">Fecha</th>
                  <th className="p-3">Categoría</th>
                  <th className="hidden p-3 md:table-cell">Descripción</th>
                  <th className="hidden p-3 sm:table-cell">Estado</th>
                  <th className="p-3 text-right">$ p2p</th>
                  <th className="p-3" />
                </tr>
              </thead>
              <tbody>
                {items.map((e) => {
                  const c = categoryInfo(e.category);
                  const currency = e.currency ? currencyInfo(e.currency) : null;
                  return (
                    <tr key={e.id} className="border-b border-edge" data-testid="expense-row">
                      <td className="p-3">{shortDate(e.date)}</td>
                      <td className="p-3">{nothing ? c.label.toUpperCase() : `${c.icon} ${c.label}`}</td>
                      <td className="hidden p-3 md:table-cell">{e.description}</td>
                      <td className="hidden p-3 sm:table-cell">
                        <PaymentStatusBadge status={e.payment_status || 'pagado'} />
                      </td>
                      <td className="p-3 text-right">
                        <div className="text-semantic-danger">
                          <UsdFigure value={getEffectiveUsd(e, copRate)} sign="-" />
                        </div>
                        {currency && currency.code !== 'USD_P2P' && e.amount_original != null && (
                          <div className="text-xs text-content-muted">
                            {currency.symbol} {whole(Number(e.amount_original))} {currency.label}
                          </div>
                        )}
                      </td>
                      <td className="p-3">
                        <div className="flex gap-1">
                          <button
                            type="button"
                            aria-label="Editar gasto"
                            title="Editar"
                            onClick={() => onEdit(e)}
                          >
                            ✏️
                          </button>
                          <button
                            type="button"
                            aria-label="Eliminar gasto"
                            title="Eliminar"
                            onClick={() => onDelete(e)}
                          >
                            🗑️
                          </button>
                        </div>
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </ScrollTable>
        </div>
      )}
      <Pagination
        page={safePage}
        totalPages={totalPages}
        onPage={setPage}
        pageSize={pageSize}
        onPageSize={(size) => {
          setPageSize(size);
          setPage(1);
        }}
        totalItems={filtered.length}
      />
    </div>
  );
}
