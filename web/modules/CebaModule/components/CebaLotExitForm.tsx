import { useState, type FormEvent } from 'react';
import { farmToday } from '@/platform/bridge/dates';
import {
  animalCode,
  buildExitRecords,
  exitTotals,
  shownWeight,
  type ExitFormState,
} from '../services/cebaScreenRules';
import type { CebaAnimal, CebaCurrency, CebaExitEntry, CebaSaleInfo } from '../services/cebaTypes';
import { CebaDialog, INPUT, LABEL } from './CebaDialog';

interface Props {
  loteName: string;
  animals: readonly CebaAnimal[];
  onClose: () => void;
  onSave: (exits: CebaExitEntry[], sale: CebaSaleInfo | null) => Promise<void>;
}

/** Animals of one lot leaving the farm, sold or dead. */
export function CebaLotExitForm({ loteName, animals, onClose, onSave }: Props) {
  const [form, setForm] = useState<ExitFormState>(() => ({
    exitType: 'vendido',
    date: farmToday(),
    buyer: '',
    deathCause: '',
    pricePerKg: '',
    currency: 'COP',
    notes: '',
    selected: new Set(animals.map((a) => a.id)),
    exitWeights: Object.fromEntries(animals.map((a) => [a.id, String(Math.round(shownWeight(a)))])),
  }));
  const [submitting, setSubmitting] = useState(false);
  const set = (patch: Partial<ExitFormState>) => setForm((f) => ({ ...f, ...patch }));
  const sale = form.exitType === 'vendido';
  const k = form.selected.size;
  const all = animals.length > 0 && animals.every((a) => form.selected.has(a.id));
  const { totalWeight, totalSale } = exitTotals(form);

  const toggle = (id: string) => {
    const next = new Set(form.selected);
    if (next.has(id)) next.delete(id);
    else next.add(id);
    set({ selected: next });
  };

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (k === 0) return;
    setSubmitting(true);
    try {
      const { exits, sale: saleInfo } = buildExitRecords(animals, form);
      await onSave(exits, saleInfo);
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <CebaDialog
      id="ceba-exit-form"
      title={`Registrar Salida — ${loteName}`}
      subtitle="Venta o muerte de animales del lote"
      size="xl"
      onClose={onClose}
    >
      <form onSubmit={(e) => void submit(e)} className="space-y-3">
        <div className="flex gap-2">
          {(
            [
              ['vendido', 'Venta'],
              ['muerto', 'Muerte'],
            ] as const
          ).map(([value, label]) => (
            <button
              key={value}
              type="button"
              aria-pressed={form.exitType === value}
              className={`btn ${form.exitType === value ? 'btn-primary' : 'btn-ghost'}`}
              onClick={() => set({ exitType: value })}
            >
              {label}
            </button>
          ))}
        </div>
        <div className="grid grid-cols-2 gap-2">
          <label className={LABEL}>
            Fecha *
            <input
              type="date"
              required
              className={INPUT}
              value={form.date}
              onChange={(e) => set({ date: e.target.value })}
            />
          </label>
          {sale ? (
            <label className={LABEL}>
              Comprador *
              <input
                required
                className={INPUT}
                placeholder="Nombre del comprador"
                value={form.buyer}
                onChange={(e) => set({ buyer: e.target.value })}
              />
            </label>
          ) : (
            <label className={LABEL}>
              Causa de Muerte
              <input
                className={INPUT}
                placeholder="Causa..."
                value={form.deathCause}
                onChange={(e) => set({ deathCause: e.target.value })}
              />
            </label>
          )}
          {sale && (
            <>
              <label className={LABEL}>
                Precio/kg
                <input
                  type="number"
                  min={0}
                  step={0.01}
                  className={INPUT}
                  placeholder="0.00"
                  value={form.pricePerKg}
                  onChange={(e) => set({ pricePerKg: e.target.value })}
                />
              </label>
              <label className={LABEL}>
                Moneda
                <select
                  className={INPUT}
                  value={form.currency}
                  onChange={(e) => set({ currency: e.target.value as CebaCurrency })}
                >
                  <option value="COP">COP</option>
                  <option value="USD">USD</option>
                  <option value="BS">BS</option>
                </select>
              </label>
              <label className={`${LABEL} col-span-2`}>
                Notas
                <input
                  className={INPUT}
                  placeholder="Opcional..."
                  value={form.notes}
                  onChange={(e) => set({ notes: e.target.value })}
                />
              </label>
            </>
          )}
        </div>
        {animals.length === 0 ? (
          <p className="text-sm text-content-muted">No hay animales activos en este lote.</p>
        ) : (
          <table className="w-full text-sm">
            <thead>
              <tr className="text-left text-xs text-content-muted">
                <th>
                  <input
                    type="checkbox"
                    aria-label="Seleccionar todos"
                    checked={all}
                    onChange={() => set({ selected: all ? new Set() : new Set(animals.map((a) => a.id)) })}
                  />
                </th>
                <th>Arete</th>
                <th>Peso Actual</th>
                <th>Peso Salida (kg)</th>
              </tr>
            </thead>
            <tbody>
              {animals.map((a) => (
                <tr key={a.id} className={form.selected.has(a.id) ? '' : 'opacity-40'}>
                  <td>
                    <input
                      type="checkbox"
                      aria-label={`Seleccionar ${animalCode(a)}`}
                      checked={form.selected.has(a.id)}
                      onChange={() => toggle(a.id)}
                    />
                  </td>
                  <td>{animalCode(a)}</td>
                  <td>{Math.round(shownWeight(a))} kg</td>
                  <td>
                    <input
                      type="number"
                      min={0}
                      step={0.1}
                      placeholder="kg"
                      aria-label={`Peso salida ${animalCode(a)}`}
                      className={INPUT}
                      value={form.exitWeights[a.id] ?? ''}
                      onChange={(e) => set({ exitWeights: { ...form.exitWeights, [a.id]: e.target.value } })}
                    />
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
        <p className="text-xs text-content-muted">
          {k} de {animals.length} seleccionados
        </p>
        {sale && k > 0 && (
          <div
            className="flex gap-4 rounded-md border border-edge p-2 text-sm"
            data-testid="ceba-exit-totals"
          >
            <span>Animales: {k}</span>
            <span>Peso total: {Math.round(totalWeight)} kg</span>
            {form.pricePerKg !== '' && (
              <span>
                Total venta: {totalSale.toLocaleString()} {form.currency}
              </span>
            )}
          </div>
        )}
        <div className="flex justify-end gap-2">
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Cancelar
          </button>
          <button
            type="submit"
            className="btn btn-primary"
            disabled={submitting || k === 0 || (sale && form.buyer === '')}
          >
            {submitting ? 'Registrando...' : `Registrar ${k} animales`}
          </button>
        </div>
      </form>
    </CebaDialog>
  );
}
