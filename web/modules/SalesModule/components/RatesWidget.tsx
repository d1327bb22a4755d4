import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Calculator, Lock, LockOpen, Pencil, RefreshCw } from 'lucide-react';
import { fetchRates, saveRates, type PageRates } from '@/platform/bridge';
import { farmZoneOption } from '@/platform/bridge/dates';
import { formatRate } from '@/platform/rates/formatRates';
import type { CurrentRates } from '../services/saleTypes';
import { CurrencyCalculatorModal } from './CurrencyCalculatorModal';

export const RATES_REFRESH_MS = 300_000;

const copFormat = new Intl.NumberFormat('es-CO', { maximumFractionDigits: 0 });
const rateText = (value: number) => (value > 0 ? formatRate(value) : '--');

/** How far the parallel rate lies above the official one, in percent with two decimals. */
export function parallelGap(bcv: number, p2p: number): string {
  return `${(((p2p - bcv) / bcv) * 100).toFixed(2)}%`;
}

interface Props {
  onRatesChange: (rates: CurrentRates) => void;
}

/** The day's four rates, reloaded every five minutes, with a parallel rate the user may type. */
export function RatesWidget({ onRatesChange }: Props) {
  const [fetched, setFetched] = useState<PageRates>({ bcv: 0, p2p: 0, cop: 0 });
  const [manualText, setManualText] = useState('');
  const [manual, setManual] = useState(false);
  const [loading, setLoading] = useState(true);
  const [lastUpdate, setLastUpdate] = useState('');
  const [errorText, setErrorText] = useState('');
  const [calculatorOpen, setCalculatorOpen] = useState(false);
  const [copPanel, setCopPanel] = useState(false);
  const mounted = useRef(true);

  const load = useCallback(async (forceRefresh: boolean) => {
    setLoading(true);
    setErrorText('');
    try {
      const rates = await fetchRates({ forceRefresh });
      // Only a full pair of fetched rates goes to the history; a typed parallel rate never does.
      if (rates.bcv > 0 && rates.p2p > 0) {
        const record: PageRates = {
          bcv: rates.bcv,
          p2p: rates.p2p,
          cop: rates.cop,
          euro_bcv: rates.euro_bcv ?? 0,
        };
        if (rates.timestamp) record.timestamp = rates.timestamp;
        await saveRates(record);
      }
      if (!mounted.current) return;
      setFetched(rates);
      setLastUpdate(
        new Date().toLocaleTimeString('es-VE', { hour: '2-digit', minute: '2-digit', ...farmZoneOption() }),
      );
      if (!(rates.bcv > 0) && !(rates.p2p > 0) && !(rates.cop > 0))
        setErrorText('No se pudieron obtener las tasas');
    } catch (error) {
      console.error('Failed to load rates:', error);
      if (mounted.current) setErrorText('Error al cargar tasas');
    } finally {
      if (mounted.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    mounted.current = true;
    void load(false);
    const timer = setInterval(() => void load(false), RATES_REFRESH_MS);
    return () => {
      mounted.current = false;
      clearInterval(timer);
    };
  }, [load]);

  const p2pInForce = manual && manualText !== '' ? Number(manualText) || 0 : fetched.p2p;
  const inForce = useMemo<CurrentRates>(
    () => ({ bcv: fetched.bcv, p2p: p2pInForce, cop: fetched.cop, euro_bcv: fetched.euro_bcv ?? 0 }),
    [fetched, p2pInForce],
  );

  const report = useRef(onRatesChange);
  report.current = onRatesChange;
  useEffect(() => {
    report.current(inForce);
  }, [inForce]);

  const { bcv, cop, euro_bcv } = inForce;
  const gap = bcv > 0 && p2pInForce > 0 ? (p2pInForce - bcv) / bcv : null;

  return (
    <section aria-label="Tasas de cambio" className="rounded-xl border border-edge bg-surface-card p-4">
      <header className="mb-3 flex items-center justify-between gap-2">
        <div className="flex items-center gap-2">
          <h2 className="text-sm font-semibold text-content">Tasas en Tiempo Real</h2>
          <button
            type="button"
            title="Abrir calculadora"
            aria-label="Abrir calculadora"
            className="rounded-md p-1 text-content-muted hover:bg-surface-hover"
            onClick={() => setCalculatorOpen(true)}
          >
            <Calculator size={16} />
          </button>
        </div>
        <div className="flex items-center gap-2 text-xs">
          {loading ? (
            <span className="text-content-muted">Actualizando...</span>
          ) : errorText ? (
            <span className="text-semantic-danger">{errorText}</span>
          ) : (
            lastUpdate && <span className="text-content-muted">Últ: {lastUpdate}</span>
          )}
          <button
            type="button"
            title="Actualizar tasas"
            aria-label="Actualizar tasas"
            disabled={loading}
            className="rounded-md p-1 text-content-muted hover:bg-surface-hover disabled:opacity-50"
            onClick={() => void load(true)}
          >
            <RefreshCw size={16} className={loading ? 'animate-spin' : ''} />
          </button>
        </div>
      </header>

      <div className="grid grid-cols-2 gap-3 md:grid-cols-4">
        <RateCard label="BCV (Oficial)">{rateText(bcv)}</RateCard>
        <RateCard
          label="P2P (Paralelo)"
          action={
            manual ? (
              <button
                type="button"
                title="Usar tasa API"
                aria-label="Usar tasa API"
                className="text-content-muted hover:text-content"
                onClick={() => {
                  setManual(false);
                  setManualText('');
                }}
              >
                <LockOpen size={14} />
              </button>
            ) : (
              <button
                type="button"
                title="Editar manualmente"
                aria-label="Editar manualmente"
                className="text-content-muted hover:text-content"
                onClick={() => {
                  setManual(true);
                  setManualText(fetched.p2p.toFixed(2));
                }}
              >
                <Pencil size={14} />
              </button>
            )
          }
        >
          {manual ? (
            <span className="flex items-center gap-1">
              Bs.
              <input
                type="number"
                step="0.01"
                placeholder="0.00"
                aria-label="Tasa P2P manual"
                className="w-24 rounded-md border border-edge bg-surface-input px-1 text-content"
                value={manualText}
                onChange={(e) => setManualText(e.target.value)}
              />
            </span>
          ) : (
            rateText(fetched.p2p)
          )}
          {gap !== null && (
            <span
              data-testid="rate-gap"
              className={`block text-xs ${gap * 100 > 20 ? 'text-semantic-danger' : 'text-content-muted'}`}
            >
              {parallelGap(bcv, p2pInForce)}
            </span>
          )}
          {manual && <span className="block text-xs text-content-muted">API: {rateText(fetched.p2p)}</span>}
        </RateCard>
        <RateCard label="EURO BCV">{rateText(euro_bcv)}</RateCard>
        <RateCard label="COP/USD">
          {cop > 0 ? `$ ${copFormat.format(cop)}` : '--'}
          {cop > 0 && p2pInForce > 0 && (
            <span
              className="relative block text-xs text-content-muted"
              onMouseEnter={() => setCopPanel(true)}
              onMouseLeave={() => setCopPanel(false)}
            >
              ▼ Factor COP/Bs
              {copPanel && (
                <span className="absolute left-0 top-full z-10 mt-1 block w-44 rounded-lg border border-edge bg-surface-card p-2 text-content shadow-lg">
                  <span className="block font-semibold">Factor de Conversión</span>
                  <span className="block">{(cop / p2pInForce).toFixed(2)}</span>
                  <span className="block">1 Bs</span>
                  <span className="block">= {(cop / p2pInForce).toFixed(2)} COP</span>
                  <span className="block text-content-muted">COP/USD ÷ Bs/USD</span>
                </span>
              )}
            </span>
          )}
        </RateCard>
      </div>

      {manual && p2pInForce > 0 && (
        <p className="mt-3 flex flex-wrap items-center gap-3 rounded-lg bg-semantic-warning/10 px-3 py-1.5 text-xs text-content">
          <Lock size={12} /> Tasas activas:
          <span>BCV: {formatRate(bcv)}</span>
          <span>P2P: {formatRate(p2pInForce)} (manual)</span>
        </p>
      )}

      <CurrencyCalculatorModal
        isOpen={calculatorOpen}
        onClose={() => setCalculatorOpen(false)}
        rates={inForce}
      />
    </section>
  );
}

function RateCard({
  label,
  action,
  children,
}: {
  label: string;
  action?: React.ReactNode;
  children: React.ReactNode;
}) {
  return (
    <div className="rounded-lg border border-edge bg-surface-input p-3" aria-label={label} role="group">
      <div className="mb-1 flex items-center justify-between text-xs text-content-muted">
        <span>{label}</span>
        {action}
      </div>
      <div className="text-base font-semibold text-content">{children}</div>
    </div>
  );
}
