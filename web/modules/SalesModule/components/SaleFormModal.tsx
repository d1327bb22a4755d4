import { useState } from 'react';
import { Modal } from '@/ui/dialogs';
import { farmToday, toDisplayDate } from '@/platform/bridge/dates';
import type { CurrentRates, Sale } from '../services/saleTypes';
import { failureText } from '@/ui/notices/failureText';
import { DateTextInput, pickerValue } from './DateTextInput';
import { MilkKindIcon } from './MilkKindIcon';

interface Props {
  sale: Sale | null;
  rates: CurrentRates;
  /** Resolves once stored; a rejection keeps the form open with the reason. */
  onSave: (sale: Sale) => Promise<void>;
  onClose: () => void;
}

const toNumber = (text: string) => {
  const n = Number.parseFloat(text);
  return Number.isFinite(n) ? n : 0;
};
const toWhole = (text: string) => {
  const n = Number.parseInt(text, 10);
  return Number.isFinite(n) ? n : 0;
};
const grouping = new Intl.NumberFormat();

const field = 'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content';

/**
 * The first field of a sale that cannot be saved, as a sentence that names it; null when all can.
 * The litres and empty dates keep the form's long-standing words, which the database says too; a
 * half-typed or impossible date would reach the database as text it cannot read.
 */
export function saleFieldProblem(f: {
  inicio: string;
  cierre: string;
  litros: number;
  precioCop: string;
  precioUsd: string;
  tasaBcv: string;
  tasaP2p: string;
}): string | null {
  if (f.litros <= 0) return 'Los litros deben ser mayor a 0';
  if (!f.inicio.trim() || !f.cierre.trim()) return 'Las fechas son obligatorias';
  if (!pickerValue(f.inicio)) return 'Fecha Inicio: escribe una fecha completa y real, como 05/03/2025.';
  if (!pickerValue(f.cierre)) return 'Fecha Cierre: escribe una fecha completa y real, como 12/03/2025.';
  if (toNumber(f.precioCop) < 0) return 'El precio en pesos no puede ser negativo';
  if (toNumber(f.precioUsd) < 0) return 'El precio en dólares no puede ser negativo';
  if (toNumber(f.tasaBcv) < 0 || toNumber(f.tasaP2p) < 0)
    return 'Las tasas de cambio no pueden ser negativas';
  return null;
}

/** The form of one sale: new, or an edit of a listed one. */
export function SaleFormModal({ sale, rates, onSave, onClose }: Props) {
  const today = toDisplayDate(farmToday());
  const [inicio, setInicio] = useState(sale?.fecha_inicio || today);
  const [cierre, setCierre] = useState(sale?.fecha_cierre || today);
  const [tipo, setTipo] = useState(sale?.tipo || 'Vaca');
  const [litros, setLitros] = useState(String(sale?.litros ?? 0));
  const [precioCop, setPrecioCop] = useState(String(sale?.precio_cop ?? 0));
  const [precioUsd, setPrecioUsd] = useState(String(sale?.precio_usd ?? 0));
  const [tasaBcv, setTasaBcv] = useState(String(sale?.tasa_bcv ?? rates.bcv));
  const [tasaP2p, setTasaP2p] = useState(String(sale?.tasa_p2p ?? rates.p2p));
  const [message, setMessage] = useState('');
  const [saving, setSaving] = useState(false);

  const wholeLitres = toWhole(litros);
  const totalUsd = wholeLitres * toNumber(precioUsd);

  const submit = async (e: React.FormEvent) => {
    e.preventDefault();
    // Each message names the field to mend.
    const invalid = saleFieldProblem({
      inicio,
      cierre,
      litros: wholeLitres,
      precioCop,
      precioUsd,
      tasaBcv,
      tasaP2p,
    });
    if (invalid) return setMessage(invalid);
    setMessage('');
    const next: Sale = {
      fecha_inicio: inicio,
      fecha_cierre: cierre,
      litros: wholeLitres,
      tipo,
      precio_cop: toNumber(precioCop),
      precio_usd: toNumber(precioUsd),
      tasa_bcv: toNumber(tasaBcv),
      tasa_p2p: toNumber(tasaP2p),
    };
    if (sale?.id) next.id = sale.id;
    setSaving(true);
    try {
      await onSave(next);
    } catch (error) {
      setMessage(
        `Error al guardar la venta: ${failureText(error, 'revisa los datos y tu conexión e inténtalo de nuevo.')}`,
      );
    } finally {
      setSaving(false);
    }
  };

  const number = (label: string, value: string, set: (v: string) => void, step: string) => (
    <label className="block text-xs text-content-muted">
      {label}
      <input
        type="number"
        step={step}
        aria-label={label}
        className={`${field} mt-1`}
        value={value}
        onChange={(e) => set(e.target.value)}
      />
    </label>
  );

  return (
    <Modal isOpen onClose={onClose} size="lg" labelledBy="sale-form-title">
      <form
        onSubmit={submit}
        className="space-y-4 rounded-2xl border border-edge bg-surface-card p-5 text-content"
      >
        <h2 id="sale-form-title" className="text-lg font-semibold">
          {sale ? '✏️ Editar Venta' : '➕ Nueva Venta'}
        </h2>
        <div className="grid grid-cols-2 gap-3">
          <label className="block text-xs text-content-muted">
            Fecha Inicio
            <DateTextInput label="Fecha Inicio" value={inicio} onChange={setInicio} />
          </label>
          <label className="block text-xs text-content-muted">
            Fecha Cierre
            <DateTextInput label="Fecha Cierre" value={cierre} onChange={setCierre} />
          </label>
        </div>
        <div>
          <span className="text-xs text-content-muted">Tipo</span>
          <div className="mt-1 flex gap-2">
            {['Vaca', 'Bufala'].map((kind) => (
              <button
                key={kind}
                type="button"
                aria-pressed={tipo.toLowerCase() === kind.toLowerCase()}
                className={`flex flex-1 items-center justify-center gap-2 rounded-lg border px-3 py-2 text-sm ${
                  tipo.toLowerCase() === kind.toLowerCase()
                    ? 'border-accent bg-accent/15 text-content'
                    : 'border-edge text-content-muted'
                }`}
                onClick={() => setTipo(kind)}
              >
                <MilkKindIcon kind={kind} /> {kind}
              </button>
            ))}
          </div>
        </div>
        <div className="grid grid-cols-3 gap-3">
          {number('Litros', litros, setLitros, '1')}
          {number('COP / Litro', precioCop, setPrecioCop, '0.01')}
          {number('USD / Litro', precioUsd, setPrecioUsd, '0.01')}
        </div>
        <div className="grid grid-cols-2 gap-3">
          {number('Tasa BCV', tasaBcv, setTasaBcv, '0.01')}
          {number('Tasa P2P', tasaP2p, setTasaP2p, '0.01')}
        </div>
        <div className="flex justify-between rounded-lg bg-surface-input px-3 py-2 text-sm">
          <span>
            Total Litros: <strong>{grouping.format(wholeLitres)} L</strong>
          </span>
          <span>
            Total USD (BCV): <strong>${totalUsd.toFixed(2)}</strong>
          </span>
        </div>
        <div className="flex items-center justify-end gap-2">
          {message && (
            <p role="alert" className="mr-auto text-xs text-semantic-danger">
              {message}
            </p>
          )}
          <button type="button" className="rounded-lg border border-edge px-4 py-2 text-sm" onClick={onClose}>
            Cancelar
          </button>
          <button
            type="submit"
            disabled={saving}
            className="rounded-lg bg-accent px-4 py-2 text-sm font-medium text-white disabled:opacity-60"
          >
            💾 Guardar
          </button>
        </div>
      </form>
    </Modal>
  );
}
