import { useMemo, useState, type FormEvent } from 'react';
import { farmToday } from '@/platform/bridge/dates';
import {
  MASS_SORTS,
  massWeighingRows,
  readyWeight,
  visibleMassRows,
  type MassSort,
  type MassWeighingRow,
} from '../services/cebaScreenRules';
import type { CebaAnimal, CebaWeighingInput } from '../services/cebaTypes';
import { CebaDialog, INPUT, LABEL } from './CebaDialog';

interface Props {
  loteName: string;
  animals: readonly CebaAnimal[];
  onClose: () => void;
  onSave: (weighings: CebaWeighingInput[]) => Promise<void>;
}

/** The weighing of a whole lot on one date; blank rows are not weighed. */
export function CebaMassWeighingForm({ loteName, animals, onClose, onSave }: Props) {
  const [rows, setRows] = useState<MassWeighingRow[]>(() => massWeighingRows(animals));
  const [date, setDate] = useState(farmToday());
  const [search, setSearch] = useState('');
  const [sort, setSort] = useState<MassSort>('tag_asc');
  const [saving, setSaving] = useState(false);
  const shown = useMemo(() => visibleMassRows(rows, search, sort), [rows, search, sort]);
  const ready = rows.filter((r) => readyWeight(r.newWeight) !== null);
  // A weight typed but not one a weighing can keep is mended where it was typed, never skipped.
  const refused = (r: MassWeighingRow) => r.newWeight.trim() !== '' && readyWeight(r.newWeight) === null;
  const [checked, setChecked] = useState(false);
  const toMend = rows.filter(refused);
  const s = ready.length === 1 ? '' : 's';

  const change = (animalId: string, patch: Partial<MassWeighingRow>) =>
    setRows((list) => list.map((r) => (r.animalId === animalId ? { ...r, ...patch } : r)));

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (toMend.length > 0) {
      setChecked(true);
      return;
    }
    if (ready.length === 0) return;
    setSaving(true);
    try {
      await onSave(
        ready.map((r) => ({
          animal_id: r.animalId,
          date,
          weight: readyWeight(r.newWeight) ?? 0,
          body_condition: r.bodyCondition,
        })),
      );
    } finally {
      setSaving(false);
    }
  };

  return (
    <CebaDialog
      id="ceba-mass-weighing"
      title={`Pesaje Masivo — ${loteName}`}
      subtitle={`${rows.length} animales en el lote. Deja en blanco los que no se pesaron.`}
      size="xl"
      onClose={onClose}
    >
      <form onSubmit={(e) => void submit(e)} className="space-y-3">
        <div className="grid grid-cols-3 gap-2">
          <label className={LABEL}>
            Fecha de Pesaje *
            <input
              type="date"
              required
              className={INPUT}
              value={date}
              onChange={(e) => setDate(e.target.value)}
            />
          </label>
          <label className={LABEL}>
            Buscar arete
            <input
              className={INPUT}
              placeholder="Ej. 10, 2081..."
              value={search}
              onChange={(e) => setSearch(e.target.value)}
            />
            <span className="text-[11px]">
              Mostrando {shown.length} de {rows.length}
            </span>
          </label>
          <label className={LABEL}>
            Ordenar por
            <select className={INPUT} value={sort} onChange={(e) => setSort(e.target.value as MassSort)}>
              {MASS_SORTS.map((o) => (
                <option key={o.value} value={o.value}>
                  {o.label}
                </option>
              ))}
            </select>
          </label>
        </div>
        {rows.length === 0 ? (
          <p className="text-sm text-content-muted">No hay animales activos en este lote.</p>
        ) : shown.length === 0 ? (
          <p className="text-sm text-content-muted">No hay animales que coincidan con ese filtro.</p>
        ) : (
          <table className="w-full text-sm">
            <thead>
              <tr className="text-left text-xs text-content-muted">
                <th>#</th>
                <th>Arete</th>
                <th>Peso Actual</th>
                <th>Nuevo Peso (kg) *</th>
                <th>CC (1-5)</th>
              </tr>
            </thead>
            <tbody>
              {shown.map((r, i) => {
                const code = r.tagNumber || r.chipCode || r.practicalCode || '—';
                return (
                  <tr key={r.animalId}>
                    <td>{i + 1}</td>
                    <td>{code}</td>
                    <td>{r.currentWeight} kg</td>
                    <td>
                      <input
                        type="number"
                        min={0}
                        step={0.1}
                        placeholder="kg"
                        aria-label={`Nuevo peso ${code}`}
                        aria-invalid={checked && refused(r)}
                        className={INPUT}
                        value={r.newWeight}
                        onChange={(e) => change(r.animalId, { newWeight: e.target.value })}
                      />
                      {checked && refused(r) && (
                        <span className="block text-xs font-medium text-semantic-danger">
                          Escribe un peso mayor que 0
                        </span>
                      )}
                    </td>
                    <td>
                      <select
                        aria-label={`CC ${code}`}
                        className={INPUT}
                        value={r.bodyCondition}
                        onChange={(e) => change(r.animalId, { bodyCondition: Number(e.target.value) })}
                      >
                        {[1, 2, 3, 4, 5].map((n) => (
                          <option key={n} value={n}>
                            {n}
                          </option>
                        ))}
                      </select>
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        )}
        <div className="flex items-center justify-between">
          {checked && toMend.length > 0 ? (
            <span role="alert" className="text-xs font-medium text-semantic-danger">
              Corrige los pesos marcados; no se guardó ningún pesaje.
            </span>
          ) : (
            <span className="text-xs text-content-muted">
              {ready.length} pesaje{s} listo{s}
            </span>
          )}
          <div className="flex gap-2">
            <button type="button" className="btn btn-ghost" onClick={onClose}>
              Cancelar
            </button>
            <button
              type="submit"
              className="btn btn-primary"
              disabled={saving || (ready.length === 0 && toMend.length === 0)}
            >
              {saving ? 'Guardando...' : `Guardar ${ready.length} pesajes`}
            </button>
          </div>
        </div>
      </form>
    </CebaDialog>
  );
}
