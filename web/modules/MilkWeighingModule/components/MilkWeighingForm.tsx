// One weighing, new or edited. An edited weighing stays with its own animal: the animal is
// shown but cannot be changed, even when its lactation has since been dried off.
import { useState, type FormEvent } from 'react';
import { farmToday } from '@/core/farmDay';
import { eventDateProblem, isDateRefusal } from '@/core/animals/lifeDates';
import {
  CALF_SIZE_LABELS,
  DEFAULT_CALF_SIZE,
  DEFAULT_MILKING_TYPE,
  MILKING_TYPE_LABELS,
  type ActiveLactation,
  type MilkWeighingRecord,
} from '../services/milkTypes';
import { DialogCard, Field, FormEnd, inputClass } from './pieces';

export interface PresetAnimal {
  animalId: string;
  code: string;
  lactationId: string | null;
}

export type EditedWeighing = MilkWeighingRecord & { animal_code?: string };

const litersOf = (text: string): number | null => (text.trim() === '' ? null : Number(text));
const textOf = (value: number | null | undefined) =>
  value === null || value === undefined ? '' : String(value);

export function MilkWeighingForm({
  isOpen,
  activeLactations,
  preset,
  record,
  onSave,
  onMissingAnimal,
  onClose,
}: {
  isOpen: boolean;
  activeLactations: ActiveLactation[];
  preset?: PresetAnimal | null;
  record?: EditedWeighing | null;
  /** Resolves to null once saved, or to the refusal, which the form shows at its field. */
  onSave: (record: MilkWeighingRecord) => Promise<string | null>;
  onMissingAnimal: () => void;
  onClose: () => void;
}) {
  const [animalId, setAnimalId] = useState(preset?.animalId ?? record?.animal_id ?? '');
  const [lactationId, setLactationId] = useState(preset?.lactationId ?? record?.lactation_id ?? '');
  const [date, setDate] = useState(record?.date ?? farmToday());
  const [am, setAm] = useState(textOf(record?.am_liters));
  const [pm, setPm] = useState(textOf(record?.pm_liters));
  const [calfSize, setCalfSize] = useState(record?.calf_size || DEFAULT_CALF_SIZE);
  const [milkingType, setMilkingType] = useState(record?.milking_type || DEFAULT_MILKING_TYPE);
  const [calfPresent, setCalfPresent] = useState(record?.calf_present ?? false);
  const [notes, setNotes] = useState(record?.notes ?? '');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [dateError, setDateError] = useState('');

  const locked = Boolean(record?.id);
  const fixedAnimal = (() => {
    const id = record?.animal_id ?? preset?.animalId;
    if (!id || activeLactations.some((l) => l.animal_id === id)) return null;
    return { id, label: record?.animal_code || preset?.code || id };
  })();
  const total = (litersOf(am) ?? 0) + (litersOf(pm) ?? 0);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError('');
    setDateError('');
    if (!animalId) {
      onMissingAnimal();
      return;
    }
    const problem = eventDateProblem('el pesaje de leche', date, null, farmToday());
    if (problem) {
      setDateError(problem);
      return;
    }
    const active = activeLactations.find((l) => l.animal_id === animalId);
    setBusy(true);
    const refusal = await onSave({
      id: record?.id ?? '',
      animal_id: animalId,
      lactation_id: lactationId || active?.id || null,
      date,
      am_liters: litersOf(am),
      pm_liters: litersOf(pm),
      calf_size: calfSize,
      calf_present: calfPresent,
      milking_type: milkingType,
      notes: notes.trim() ? notes : null,
    });
    setBusy(false);
    if (refusal && isDateRefusal(refusal)) setDateError(refusal);
    else if (refusal) setError(refusal);
  };

  return (
    <DialogCard isOpen={isOpen} title={record ? 'Editar Pesaje' : 'Nuevo Pesaje de Leche'} onClose={onClose}>
      <form onSubmit={submit} className="flex flex-col gap-3">
        <Field label="Animal">
          <select
            required
            disabled={locked}
            value={animalId}
            onChange={(e) => {
              setAnimalId(e.target.value);
              setLactationId(activeLactations.find((l) => l.animal_id === e.target.value)?.id ?? '');
            }}
            className={inputClass}
          >
            <option value="">Seleccionar...</option>
            {fixedAnimal && <option value={fixedAnimal.id}>{fixedAnimal.label}</option>}
            {activeLactations.map((l) => (
              <option key={l.id} value={l.animal_id}>
                {l.animal_code} — {l.animal_name ?? ''} (DEL {l.dim}d)
              </option>
            ))}
          </select>
        </Field>
        <Field label="Fecha">
          <input
            type="date"
            required
            value={date}
            aria-invalid={dateError ? true : undefined}
            onChange={(e) => {
              setDate(e.target.value);
              setDateError('');
            }}
            className={inputClass}
          />
          {dateError && (
            <span role="alert" className="text-xs text-red-500">
              {dateError}
            </span>
          )}
        </Field>
        <div className="grid grid-cols-3 gap-3">
          <Field label="AM (L)">
            <input
              type="number"
              min={0}
              max={99}
              step={0.1}
              placeholder="0.0"
              value={am}
              onChange={(e) => setAm(e.target.value)}
              className={inputClass}
            />
          </Field>
          <Field label="PM (L) — Opcional">
            <input
              type="number"
              min={0}
              max={99}
              step={0.1}
              placeholder="0.0"
              value={pm}
              onChange={(e) => setPm(e.target.value)}
              className={inputClass}
            />
          </Field>
          <Field label="Total (auto)">
            <output className="px-1 py-2 text-sm font-semibold text-content">{total.toFixed(1)} L</output>
          </Field>
        </div>
        <div className="grid grid-cols-2 gap-3">
          <Field label="Tamaño Becerro">
            <select value={calfSize} onChange={(e) => setCalfSize(e.target.value)} className={inputClass}>
              {CALF_SIZE_LABELS.map((c) => (
                <option key={c.value} value={c.value}>
                  {c.label}
                </option>
              ))}
            </select>
          </Field>
          <Field label="Tipo de Ordeño">
            <select
              value={milkingType}
              onChange={(e) => setMilkingType(e.target.value)}
              className={inputClass}
            >
              {MILKING_TYPE_LABELS.map((m) => (
                <option key={m.value} value={m.value}>
                  {m.label}
                </option>
              ))}
            </select>
          </Field>
        </div>
        <label className="flex items-center gap-2 text-sm text-content">
          <input type="checkbox" checked={calfPresent} onChange={(e) => setCalfPresent(e.target.checked)} />
          Becerro presente durante el ordeño
        </label>
        <FormEnd notes={notes} onNotes={setNotes} error={error} busy={busy} onCancel={onClose} />
      </form>
    </DialogCard>
  );
}
