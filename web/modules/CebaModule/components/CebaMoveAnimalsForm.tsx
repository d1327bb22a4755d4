import { useState, type FormEvent } from 'react';
import { farmToday } from '@/platform/bridge/dates';
import { animalCode, capitalized, shownWeight } from '../services/cebaScreenRules';
import type { CebaAnimal, CebaLote } from '../services/cebaTypes';
import { CebaDialog, INPUT, LABEL } from './CebaDialog';

interface Props {
  fromLote: string;
  animals: readonly CebaAnimal[];
  lotes: readonly CebaLote[];
  onClose: () => void;
  onSave: (ids: string[], destination: string | null, date: string, reason?: string) => Promise<void>;
}

/** Moves some or all animals of a lot to another lot. */
export function CebaMoveAnimalsForm({ fromLote, animals, lotes, onClose, onSave }: Props) {
  const [destination, setDestination] = useState('');
  const [date, setDate] = useState(farmToday());
  const [reason, setReason] = useState('');
  const [selected, setSelected] = useState<Set<string>>(() => new Set(animals.map((a) => a.id)));
  const [saving, setSaving] = useState(false);
  const all = animals.length > 0 && animals.every((a) => selected.has(a.id));

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (selected.size === 0 || !destination) return;
    setSaving(true);
    try {
      await onSave(
        animals.filter((a) => selected.has(a.id)).map((a) => a.id),
        destination || null,
        date,
        reason || undefined,
      );
    } finally {
      setSaving(false);
    }
  };

  return (
    <CebaDialog
      id="ceba-move-form"
      title="Mover Animales"
      subtitle={`Desde ${fromLote} → otro lote`}
      onClose={onClose}
    >
      <form onSubmit={(e) => void submit(e)} className="space-y-3">
        <div className="grid grid-cols-2 gap-2">
          <label className={LABEL}>
            Lote Destino *
            <select
              required
              className={INPUT}
              value={destination}
              onChange={(e) => setDestination(e.target.value)}
            >
              <option value="">Seleccionar lote...</option>
              {lotes
                .filter((l) => l.name !== fromLote)
                .map((l) => (
                  <option key={l.id} value={l.name}>
                    {l.name}
                  </option>
                ))}
              <option value="">— Sin lote —</option>
            </select>
          </label>
          <label className={LABEL}>
            Fecha *
            <input
              type="date"
              required
              className={INPUT}
              value={date}
              onChange={(e) => setDate(e.target.value)}
            />
          </label>
        </div>
        <label className={LABEL}>
          Motivo
          <input
            className={INPUT}
            placeholder="Ej: Mejor condición, cambio de etapa..."
            value={reason}
            onChange={(e) => setReason(e.target.value)}
          />
        </label>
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
                    onChange={() => setSelected(all ? new Set() : new Set(animals.map((a) => a.id)))}
                  />
                </th>
                <th>Arete</th>
                <th>Categoría</th>
                <th>Peso</th>
              </tr>
            </thead>
            <tbody>
              {animals.map((a) => (
                <tr key={a.id}>
                  <td>
                    <input
                      type="checkbox"
                      aria-label={`Seleccionar ${animalCode(a)}`}
                      checked={selected.has(a.id)}
                      onChange={() =>
                        setSelected((s) => {
                          const next = new Set(s);
                          if (next.has(a.id)) next.delete(a.id);
                          else next.add(a.id);
                          return next;
                        })
                      }
                    />
                  </td>
                  <td>{animalCode(a)}</td>
                  <td>{capitalized(a.category)}</td>
                  <td>{Math.round(shownWeight(a))} kg</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
        <div className="flex items-center justify-between">
          <span className="text-xs text-content-muted">
            {selected.size} de {animals.length} seleccionados
          </span>
          <div className="flex gap-2">
            <button type="button" className="btn btn-ghost" onClick={onClose}>
              Cancelar
            </button>
            <button
              type="submit"
              className="btn btn-primary"
              disabled={saving || selected.size === 0 || !destination}
            >
              {saving ? 'Moviendo...' : `Mover ${selected.size} animales`}
            </button>
          </div>
        </div>
      </form>
    </CebaDialog>
  );
}
