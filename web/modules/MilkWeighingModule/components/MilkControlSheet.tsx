// The day's control sheet: one row per animal in lactation, litres typed straight into the
// table and saved by the autosave a moment after the last change.
import { Check, Download, Droplets, Loader2, Trash2 } from 'lucide-react';
import {
  hasInvalidLiters,
  shownValue,
  type ControlSheetAutosave,
  type PendingChange,
} from '../hooks/useControlSheetAutosave';
import { CALF_SIZE_LABELS, type MilkControlRow } from '../services/milkTypes';
import { AnimalCodeLink, Button, inputClass } from './pieces';
import { ScrollTable } from '@/ui/tables';

const readLiters = (text: string): number | null => (text.trim() === '' ? null : Number(text));
const sumShown = (row: MilkControlRow, change: PendingChange | undefined) =>
  Number(shownValue(row, change, 'am_liters') ?? 0) + Number(shownValue(row, change, 'pm_liters') ?? 0);

export function MilkControlSheet({
  date,
  rows,
  autosave,
  onDateChange,
  onFirstLactation,
  onOpenAnimal,
  onDryOff,
  onDeleteRecord,
  onExport,
}: {
  date: string;
  rows: MilkControlRow[];
  autosave: ControlSheetAutosave;
  onDateChange: (date: string) => void;
  onFirstLactation: () => void;
  onOpenAnimal: (animalId: string, code: string) => void;
  onDryOff: (lactationId: string) => void;
  onDeleteRecord: (recordId: string) => void;
  onExport: () => void;
}) {
  const { pending, saving, saved, handleChange } = autosave;
  const total = rows.reduce((acc, row) => acc + sumShown(row, pending[row.animal_id]), 0);

  return (
    <section className="rounded-2xl border border-edge bg-surface-card p-4">
      <div className="mb-3 flex flex-wrap items-center gap-3">
        <label className="flex items-center gap-2 text-sm text-content">
          Fecha:
          <input
            type="date"
            value={date}
            onChange={(e) => e.target.value && onDateChange(e.target.value)}
            className={`${inputClass} w-auto`}
          />
        </label>
        <span className="text-xs text-content-muted">Los cambios se guardan automáticamente</span>
        <span className="ml-auto">
          <Button disabled={rows.length === 0} onClick={onExport}>
            <Download size={16} /> Exportar Planilla
          </Button>
        </span>
      </div>

      {rows.length === 0 ? (
        <div className="py-10 text-center text-content-muted">
          <Droplets className="mx-auto mb-2" />
          <p>No hay animales en lactancia activa</p>
          <button type="button" onClick={onFirstLactation} className="mt-2 text-accent hover:underline">
            + Registrar primera lactación
          </button>
        </div>
      ) : (
        <div>
          {/* The cow's code and name stay in view beside her litres while the row scrolls sideways,
              so no litres go to the wrong cow; the row number follows them. */}
          <ScrollTable fixed={2}>
            <table className="w-full text-sm">
              <thead className="text-left text-xs text-content-muted">
                <tr>
                  <th className="px-2 py-2">Código</th>
                  <th className="px-2 py-2">Animal</th>
                  <th className="px-2 py-2">#</th>
                  <th className="px-2 py-2">DEL</th>
                  <th className="px-2 py-2">AM (L)</th>
                  <th className="px-2 py-2">PM (L)</th>
                  <th className="px-2 py-2">Total</th>
                  <th className="px-2 py-2">Becerro</th>
                  <th className="px-2 py-2" />
                </tr>
              </thead>
              <tbody>
                {rows.map((row) => {
                  const change = pending[row.animal_id];
                  const isPending = Boolean(change && Object.keys(change).length > 0);
                  const invalid = Boolean(change && hasInvalidLiters(change));
                  const isSaving = saving.has(row.animal_id);
                  const rowTotal = sumShown(row, change);
                  const liters = (field: 'am_liters' | 'pm_liters') => {
                    const value = shownValue(row, change, field);
                    return value === null || value === undefined || Number.isNaN(value) ? '' : String(value);
                  };
                  return (
                    <tr
                      key={row.animal_id}
                      data-animal={row.animal_code}
                      data-pending={isPending ? 'true' : undefined}
                      className={`border-t border-edge ${isPending ? 'bg-amber-500/10' : ''}`}
                    >
                      <td className="px-2 py-1.5">
                        <AnimalCodeLink
                          code={row.animal_code}
                          onOpen={() => onOpenAnimal(row.animal_id, row.animal_code)}
                        />
                      </td>
                      <td
                        className="max-w-[7rem] truncate px-2 py-1.5 text-content sm:max-w-none"
                        title={row.animal_name ?? undefined}
                      >
                        {row.animal_name}
                      </td>
                      <td className="px-2 py-1.5 text-content-muted">{row.position}</td>
                      <td className="px-2 py-1.5 text-content">{row.dim}</td>
                      {(['am_liters', 'pm_liters'] as const).map((field) => (
                        <td key={field} className="px-2 py-1.5">
                          <input
                            type="number"
                            min={0}
                            max={99}
                            step={0.1}
                            inputMode="decimal"
                            placeholder="0.0"
                            aria-label={`${field === 'am_liters' ? 'AM (L)' : 'PM (L)'} ${row.animal_code}`}
                            aria-invalid={invalid || undefined}
                            title={invalid ? 'Entre 0 y 99 litros, con un decimal' : undefined}
                            value={liters(field)}
                            onChange={(e) => handleChange(row.animal_id, field, readLiters(e.target.value))}
                            className={`${inputClass} min-w-[5.5rem] ${invalid ? 'border-red-500' : ''}`}
                          />
                        </td>
                      ))}
                      <td className="px-2 py-1.5 font-medium text-content">
                        {rowTotal === 0 ? '-' : rowTotal.toFixed(1)}
                      </td>
                      <td className="px-2 py-1.5">
                        <select
                          aria-label={`Becerro ${row.animal_code}`}
                          value={String(shownValue(row, change, 'calf_size'))}
                          onChange={(e) => handleChange(row.animal_id, 'calf_size', e.target.value)}
                          className={`${inputClass} min-w-[9rem]`}
                        >
                          {CALF_SIZE_LABELS.map((c) => (
                            <option key={c.value} value={c.value}>
                              {c.label}
                            </option>
                          ))}
                        </select>
                      </td>
                      <td className="px-2 py-1.5">
                        <div className="flex items-center gap-2">
                          {isSaving && (
                            <Loader2 size={16} className="animate-spin text-accent" aria-label="Guardando" />
                          )}
                          {!isSaving && saved.has(row.animal_id) && (
                            <Check size={16} className="text-emerald-500" aria-label="Guardado" />
                          )}
                          {!isSaving && (
                            <button
                              type="button"
                              title="Secar (terminar lactancia)"
                              onClick={() => onDryOff(row.lactation_id)}
                              className="text-xs text-content-muted hover:text-accent"
                            >
                              Secar lactancia
                            </button>
                          )}
                          {!isSaving && row.has_record && row.record_id && (
                            <button
                              type="button"
                              title="Eliminar registro"
                              aria-label="Eliminar registro"
                              onClick={() => onDeleteRecord(row.record_id!)}
                              className="text-content-muted hover:text-red-500"
                            >
                              <Trash2 size={16} />
                            </button>
                          )}
                        </div>
                      </td>
                    </tr>
                  );
                })}
              </tbody>
              <tfoot>
                <tr className="border-t border-edge font-semibold text-content">
                  <td colSpan={6} className="px-2 py-2 text-right">
                    TOTAL:
                  </td>
                  <td className="px-2 py-2" data-testid="sheet-total">
                    {total.toFixed(1)}
                  </td>
                  <td colSpan={2} />
                </tr>
              </tfoot>
            </table>
          </ScrollTable>
          {rows.some((row) => {
            const change = pending[row.animal_id];
            return Boolean(change && hasInvalidLiters(change));
          }) && (
            <p role="alert" className="mt-2 text-sm text-semantic-danger">
              Un pesaje marcado en rojo no se guarda: escribe entre 0 y 99 litros, con un decimal como mucho.
            </p>
          )}
        </div>
      )}
    </section>
  );
}
