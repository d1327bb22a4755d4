import { useEffect, useState } from 'react';
import { ArrowLeftRight, RotateCcw, X } from 'lucide-react';
import { createPortal } from 'react-dom';
import { formatCurrency } from '@/platform/rates/formatRates';
import { Z_LAYERS } from '@/ui/notices';
import { useEscapeLayer } from '@/ui/dialogs';

type Currency = 'USD' | 'EUR';
type Source = 'BCV' | 'P2P';
type Direction = 'to_ves' | 'from_ves';

interface Props {
  isOpen: boolean;
  onClose: () => void;
  rates: { bcv: number; p2p: number; cop: number; euro_bcv?: number };
}

/** The rate in use and the converted amount; 0 when the rate or the amount is not above 0. */
export function convert(
  amountText: string,
  currency: Currency,
  source: Source,
  direction: Direction,
  rates: Props['rates'],
): { rate: number; result: number } {
  const rate = currency === 'EUR' ? (rates.euro_bcv ?? 0) : source === 'BCV' ? rates.bcv : rates.p2p;
  const amount = Number.parseFloat(amountText) || 0;
  if (!(rate > 0) || !(amount > 0)) return { rate, result: 0 };
  return { rate, result: direction === 'to_ves' ? amount * rate : amount / rate };
}

export function CurrencyCalculatorModal({ isOpen, onClose, rates }: Props) {
  if (!isOpen) return null;
  return createPortal(<Calculator onClose={onClose} rates={rates} />, document.body);
}

function Calculator({ onClose, rates }: Omit<Props, 'isOpen'>) {
  const [amount, setAmount] = useState('100');
  const [currency, setCurrency] = useState<Currency>('USD');
  const [source, setSource] = useState<Source>('BCV');
  const [direction, setDirection] = useState<Direction>('to_ves');
  const { rate, result } = convert(amount, currency, source, direction, rates);

  useEscapeLayer(true, onClose);
  useEffect(() => {
    const overflow = document.body.style.overflow;
    document.body.style.overflow = 'hidden';
    return () => {
      document.body.style.overflow = overflow;
    };
  }, []);

  const sign = currency === 'USD' ? '$' : '€';
  const currencyName = currency === 'USD' ? 'Dólares' : 'Euros';
  const fromSign = direction === 'to_ves' ? sign : 'Bs.';
  const toSign = direction === 'to_ves' ? 'Bs.' : sign;
  const choice = (active: boolean) =>
    `flex-1 rounded-lg px-3 py-1.5 text-xs font-medium disabled:opacity-40 ${
      active ? 'bg-accent text-white' : 'border border-edge text-content'
    }`;

  return (
    <div
      role="dialog"
      aria-modal="true"
      aria-label="Calculadora"
      className="fixed inset-0 flex items-center justify-center p-4"
      style={{ zIndex: Z_LAYERS.CRITICAL + 1 }}
    >
      <div data-testid="calculator-backdrop" className="absolute inset-0 bg-black/70" onClick={onClose} />
      <div className="relative w-full max-w-sm space-y-4 rounded-2xl border border-edge bg-surface-card p-5 text-content">
        <header className="flex items-start justify-between">
          <div>
            <h2 className="text-base font-semibold">Calculadora</h2>
            <p className="text-xs text-content-muted">Conversión de divisas</p>
          </div>
          <div className="flex gap-1">
            <button
              type="button"
              title="Restablecer"
              aria-label="Restablecer"
              className="rounded-md p-1 hover:bg-surface-hover"
              onClick={() => {
                setAmount('100');
                setCurrency('USD');
                setSource('BCV');
                setDirection('to_ves');
              }}
            >
              <RotateCcw size={16} />
            </button>
            <button
              type="button"
              aria-label="Cerrar"
              className="rounded-md p-1 hover:bg-surface-hover"
              onClick={onClose}
            >
              <X size={16} />
            </button>
          </div>
        </header>

        <div className="flex gap-2">
          <button type="button" className={choice(source === 'BCV')} onClick={() => setSource('BCV')}>
            BCV (Oficial)
          </button>
          <button
            type="button"
            className={choice(source === 'P2P')}
            disabled={currency === 'EUR'}
            onClick={() => setSource('P2P')}
          >
            P2P (Paralelo)
          </button>
        </div>
        <div className="flex gap-2">
          {(['USD', 'EUR'] as const).map((c) => (
            <button
              key={c}
              type="button"
              className={choice(currency === c)}
              onClick={() => {
                setCurrency(c);
                setSource('BCV');
              }}
            >
              {c === 'USD' ? 'Dólar' : 'Euro'}
            </button>
          ))}
        </div>

        <div className="flex items-center justify-center gap-3 text-sm">
          <span className={direction === 'to_ves' ? 'font-bold text-accent' : 'text-content-muted'}>
            {sign}
          </span>
          <button
            type="button"
            aria-label="Invertir conversión"
            className="rounded-full border border-edge p-1.5 hover:bg-surface-hover"
            onClick={() => {
              if (result > 0) setAmount(result.toFixed(2));
              setDirection((d) => (d === 'to_ves' ? 'from_ves' : 'to_ves'));
            }}
          >
            <ArrowLeftRight size={14} />
          </button>
          <span className={direction === 'from_ves' ? 'font-bold text-accent' : 'text-content-muted'}>
            Bs.
          </span>
        </div>

        <label className="block text-xs text-content-muted">
          {direction === 'to_ves' ? `Monto en ${currencyName}` : 'Monto en Bolívares'}
          <span className="mt-1 flex items-center gap-2 rounded-lg border border-edge bg-surface-input px-2">
            <span className="text-content">{fromSign}</span>
            <input
              type="number"
              step="0.01"
              min="0"
              placeholder="0.00"
              aria-label="Monto"
              className="w-full bg-transparent py-2 text-base text-content outline-none"
              value={amount}
              onChange={(e) => setAmount(e.target.value)}
            />
          </span>
        </label>

        <div className="rounded-xl bg-surface-input p-3" data-testid="calculator-result">
          <p className="text-xs text-content-muted">
            {direction === 'to_ves' ? 'Equivale a Bolívares' : `Equivale a ${currencyName}`}
          </p>
          <p className="text-xl font-bold">{rate > 0 ? `${toSign} ${formatCurrency(result, 2)}` : '---'}</p>
          {!(rate > 0) && <p className="text-xs text-semantic-warning">⚠️ Tasa no disponible</p>}
        </div>

        <footer className="text-xs text-content-muted">
          <p>Tasa {source}</p>
          <p data-testid="calculator-rate-line">
            {rate > 0 ? `1 ${sign} ${source} = Bs. ${formatCurrency(rate, 2)}` : 'Tasa no disponible'}
          </p>
        </footer>

        <div className="flex gap-2">
          {[10, 50, 100, 500].map((n) => (
            <button
              key={n}
              type="button"
              className="flex-1 rounded-lg border border-edge py-1 text-xs hover:bg-surface-hover"
              onClick={() => setAmount(String(n))}
            >
              {fromSign}
              {n}
            </button>
          ))}
        </div>
      </div>
    </div>
  );
}
