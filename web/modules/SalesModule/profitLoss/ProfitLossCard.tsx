import { useEffect, useMemo, useState } from 'react';
import { MissingRate } from '@/platform/rates/MissingRate';
import { useTheme } from '@/ui/theme';
import { LoadFailure } from '@/ui/notices';
import { categoryInfo, TRIAGE_LEVELS } from '../expenses/expenseCatalogs';
import { loadExpenses } from '../expenses/expensesService';
import type { Expense } from '../expenses/expenseTypes';
import {
  PNL_PERIODS,
  computePnl,
  sharePercent,
  windowStart,
  type PnlPeriod,
  type PnlRates,
  type PnlSale,
} from './profitLossRules';

const TRIAGE_ORDER = ['supervivencia', 'operacional', 'crecimiento'] as const;
const TRIAGE_ICONS = { supervivencia: '🛡️', operacional: '⚙️', crecimiento: '📈' } as const;

const dec = (value: number, max: number) => value.toLocaleString(undefined, { maximumFractionDigits: max });

interface Props {
  sales: PnlSale[];
  rates: PnlRates;
}

/** "Estado de Resultados": the window's milk sales against its expenses. */
export function ProfitLossCard({ sales, rates }: Props) {
  const { theme } = useTheme();
  const nothing = theme === 'nothing';
  const [expenses, setExpenses] = useState<Expense[] | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const [attempt, setAttempt] = useState(0);
  const [period, setPeriod] = useState<PnlPeriod>('month');

  useEffect(() => {
    let live = true;
    setFailure(null);
    loadExpenses().then(
      (list) => live && setExpenses(list),
      (error) => {
        // Expenses that could not be read are not zero expenses: no result is drawn without them.
        console.error('Error loading expenses:', error);
        if (live) setFailure(error ?? new Error());
      },
    );
    return () => {
      live = false;
    };
  }, [attempt]);

  const pnl = useMemo(
    () => (expenses ? computePnl(sales, expenses, rates, windowStart(period)) : null),
    [sales, expenses, rates, period],
  );

  if (!pnl && failure) {
    return (
      <LoadFailure
        title="No se pudieron cargar los gastos del P&L"
        failure={failure}
        onRetry={() => setAttempt((n) => n + 1)}
      />
    );
  }
  if (!pnl) {
    return (
      <div className="p-8 text-center text-content-dim">
        {nothing ? '[CALCULANDO P&L...]' : 'Calculando P&L...'}
      </div>
    );
  }

  const { missing } = pnl;
  const resultColour =
    pnl.gain === null ? undefined : pnl.gain ? 'var(--success-text)' : 'var(--danger-text)';
  const resultTitle = pnl.gain === null ? 'Resultado $ p2p' : pnl.gain ? 'Ganancia $ p2p' : 'Pérdida $ p2p';
  // A figure that needs a rate the page lacks is "—" with the reason, never a sum with a 0 rate.
  const profitText =
    pnl.profitUsd === null ? (
      <MissingRate rate={missing.usd ?? 'COP'} />
    ) : (
      `${pnl.gain ? '' : '-'}$${dec(Math.abs(pnl.profitUsd), 2)}`
    );
  const expensesText =
    pnl.expensesUsd === null ? <MissingRate rate={missing.usd ?? 'COP'} /> : `-$${dec(pnl.expensesUsd, 2)}`;
  const bs = (value: number | null) =>
    value === null ? <MissingRate rate={missing.bs ?? 'BCV'} /> : dec(value, 0);
  const expensesUsd = pnl.expensesUsd ?? 0;
  const costPerLitre = pnl.costPerLitre ?? 0;
  const rateLine = pnl.referenceRate > 0 ? `Tasa P2P: ${pnl.referenceRate.toFixed(2)} Bs/$` : null;
  const triage = TRIAGE_ORDER.filter((key) => (pnl.summary.byTriage[key] ?? 0) > 0);

  if (nothing) {
    return (
      <div className="space-y-4" style={{ fontFamily: 'Space Mono, monospace' }} data-testid="pnl-card">
        <div className="flex flex-wrap items-center justify-between gap-3">
          <span className="nothing-label">Estado de Resultados</span>
          <div className="nothing-period-filter flex gap-1">
            {PNL_PERIODS.map((p) => (
              <button
                key={p.key}
                type="button"
                className={`nothing-period-btn${period === p.key ? ' active' : ''}`}
                onClick={() => setPeriod(p.key)}
              >
                {p.label}
              </button>
            ))}
          </div>
        </div>
        <div className="grid gap-3 md:grid-cols-3">
          <div className="nothing-pl-card p-4">
            <div className="nothing-label">Ingresos $ p2p</div>
            <div className="nothing-pl-value" style={{ color: 'var(--success-text)' }}>
              ${dec(pnl.revenueUsd, 2)}
            </div>
            <div>
              {dec(pnl.litres, 0)} L · {pnl.salesCount} ventas
            </div>
            <div>Bs {bs(pnl.revenueBs)}</div>
          </div>
          <div className="nothing-pl-card p-4">
            <div className="nothing-label">Egresos $ p2p</div>
            <div className="nothing-pl-value" style={{ color: 'var(--danger-text)' }}>
              {expensesText}
            </div>
            <div>{pnl.summary.count} gastos</div>
            {pnl.litresEquivalent > 0 && <div>= {dec(pnl.litresEquivalent, 0)} litros</div>}
          </div>
          <div className="nothing-pl-card p-4">
            <div className="nothing-label">{resultTitle}</div>
            <div className="nothing-pl-hero" style={{ color: resultColour }}>
              {profitText}
            </div>
            <div>Bs {bs(pnl.profitBs)}</div>
            {costPerLitre > 0 && <div>Costo/L: ${dec(costPerLitre, 4)}</div>}
            {rateLine && <div>{rateLine}</div>}
          </div>
        </div>
        {expensesUsd > 0 && (
          <div className="nothing-pl-card space-y-2 p-4">
            <div className="nothing-label">Análisis de Sostenibilidad</div>
            {triage.map((key) => {
              const amount = pnl.summary.byTriage[key];
              const share = sharePercent(amount, expensesUsd);
              return (
                <div key={key}>
                  <div>
                    {TRIAGE_LEVELS[key].emoji} {TRIAGE_LEVELS[key].label} ${dec(amount, 0)} · {share}%
                  </div>
                  <Blocks share={share} colour={TRIAGE_LEVELS[key].color} />
                </div>
              );
            })}
          </div>
        )}
        {pnl.topCategories.length > 0 && (
          <div className="nothing-pl-card space-y-2 p-4">
            <div className="nothing-label">Distribución de Gastos</div>
            {pnl.topCategories.map(([key, amount]) => {
              const share = sharePercent(amount, expensesUsd);
              return (
                <div key={key}>
                  <div>
                    {categoryInfo(key).label} ${dec(amount, 0)} · {share}%
                  </div>
                  <Blocks share={share} colour="var(--text-main, #E8E8E8)" />
                </div>
              );
            })}
          </div>
        )}
      </div>
    );
  }

  return (
    <div className="space-y-4" data-testid="pnl-card">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h3 className="text-lg font-bold text-content">Estado de Resultados</h3>
        <div className="flex flex-wrap gap-1">
          {PNL_PERIODS.map((p) => (
            <button
              key={p.key}
              type="button"
              aria-pressed={period === p.key}
              onClick={() => setPeriod(p.key)}
              className={`rounded-lg px-3 py-1 text-sm ${
                period === p.key ? 'bg-accent text-white' : 'border border-edge text-content'
              }`}
            >
              {p.label}
            </button>
          ))}
        </div>
      </div>
      <div className="grid gap-3 md:grid-cols-3">
        <div className="glass-card-static space-y-1 p-4">
          <div className="text-xs uppercase text-content-muted">Ingresos $ p2p</div>
          <div className="text-2xl font-bold text-semantic-success">${dec(pnl.revenueUsd, 2)}</div>
          <div className="text-xs text-content-dim">
            {dec(pnl.litres, 0)} L · {pnl.salesCount} ventas
          </div>
          <div className="text-xs text-content-dim">Bs P2P: {bs(pnl.revenueBs)}</div>
        </div>
        <div className="glass-card-static space-y-1 p-4">
          <div className="text-xs uppercase text-content-muted">Egresos $ p2p</div>
          <div className="text-2xl font-bold text-semantic-danger">{expensesText}</div>
          <div className="text-xs text-content-dim">{pnl.summary.count} gastos registrados</div>
          {pnl.litresEquivalent > 0 && (
            <div className="text-xs text-content-dim">≈ {dec(pnl.litresEquivalent, 0)} litros de leche</div>
          )}
        </div>
        <div className="glass-card-static space-y-1 p-4">
          <div className="text-xs uppercase text-content-muted">{resultTitle}</div>
          <div className="text-2xl font-bold" style={{ color: resultColour }}>
            {profitText}
          </div>
          <div className="text-xs text-content-dim">Bs P2P: {bs(pnl.profitBs)}</div>
          {costPerLitre > 0 && (
            <div className="text-xs text-content-dim">Costo/litro: ${dec(costPerLitre, 4)} USD</div>
          )}
          {rateLine && <div className="text-xs text-content-dim">{rateLine}</div>}
        </div>
      </div>
      {expensesUsd > 0 && (
        <div className="glass-card-static space-y-3 p-4">
          <h4 className="font-semibold text-content">Análisis de Sostenibilidad</h4>
          {triage.map((key) => {
            const amount = pnl.summary.byTriage[key];
            const share = sharePercent(amount, expensesUsd);
            return (
              <div key={key} className="space-y-1" data-testid="triage-line">
                <div className="flex justify-between text-sm text-content">
                  <span>
                    {TRIAGE_ICONS[key]} {TRIAGE_LEVELS[key].label}
                  </span>
                  <span>
                    ${dec(amount, 2)} · {share}%
                  </span>
                </div>
                <div className="h-2 overflow-hidden rounded-full bg-edge">
                  <div
                    className="h-full"
                    style={{ width: `${share}%`, background: TRIAGE_LEVELS[key].color }}
                  />
                </div>
              </div>
            );
          })}
          {pnl.litresEquivalent > 0 && (
            <p className="text-sm text-content-dim">
              Los egresos totales equivalen a <strong>{dec(pnl.litresEquivalent, 0)} litros</strong> de leche
              en ingresos
            </p>
          )}
        </div>
      )}
      {pnl.topCategories.length > 0 && (
        <div className="glass-card-static space-y-3 p-4">
          <h4 className="font-semibold text-content">Distribución de Gastos</h4>
          {pnl.topCategories.map(([key, amount]) => {
            const share = sharePercent(amount, expensesUsd);
            const info = categoryInfo(key);
            return (
              <div key={key} className="space-y-1" data-testid="category-line">
                <div className="flex justify-between text-sm text-content">
                  <span>
                    {info.icon} {info.label}
                  </span>
                  <span>
                    ${dec(amount, 2)} · {share}%
                  </span>
                </div>
                <div className="h-2 overflow-hidden rounded-full bg-edge">
                  <div className="h-full bg-accent" style={{ width: `${share}%` }} />
                </div>
              </div>
            );
          })}
        </div>
      )}
    </div>
  );
}

/** Ten blocks, the first share ÷ 10 (halves upward) in the colour. */
function Blocks({ share, colour }: { share: number; colour: string }) {
  const filled = Math.floor(share / 10 + 0.5);
  return (
    <div className="nothing-seg-bar flex gap-1">
      {Array.from({ length: 10 }, (_, i) => (
        <span
          key={i}
          className="nothing-seg-bar-block inline-block h-2 flex-1"
          style={{ background: i < filled ? colour : 'var(--border-color)' }}
        />
      ))}
    </div>
  );
}
