// Opens a lactation for a female found by search, or edits a lactation's date, species and notes.
import { useState, type FormEvent } from 'react';
import type { GenealogySearchHit } from '@/modules/GenealogyModule';
import {
  clampLactationMonths,
  isHalfMonthStep,
  lactationStartDate,
  MAX_LACTATION_MONTHS,
  openLactationRefusal,
} from '../services/milkScreenModel';
import type { ActiveLactation, LactationPeriod } from '../services/milkTypes';
import { DialogCard, Field, FormEnd, inputClass } from './pieces';

export interface LactationDraft {
  animalId?: string;
  calvingDate: string;
  species: string;
  notes: string | null;
}

const SPECIES = ['vacuno', 'bufalo'] as const;
const capital = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

export function LactationForm({
  isOpen,
  lactation,
  activeLactations = [],
  searchText,
  results,
  onSearchText,
  onShowText,
  onSearchFocus,
  onSave,
  onClose,
}: {
  isOpen: boolean;
  lactation?: LactationPeriod | null;
  /** The farm's open lactations: a female in one of them cannot begin another. */
  activeLactations?: readonly ActiveLactation[];
  searchText: string;
  results: GenealogySearchHit[];
  onSearchText: (text: string) => void;
  onShowText: (text: string) => void;
  onSearchFocus: () => void;
  /** True when saved; otherwise the refusal to show, at the animal's field for a new one. */
  onSave: (draft: LactationDraft) => Promise<true | string>;
  onClose: () => void;
}) {
  const [chosen, setChosen] = useState<GenealogySearchHit | null>(null);
  const [listOpen, setListOpen] = useState(false);
  const [months, setMonths] = useState('0');
  const [calvingDate, setCalvingDate] = useState(lactation?.calving_date ?? '');
  const [species, setSpecies] = useState(lactation?.species ?? 'vacuno');
  const [notes, setNotes] = useState(lactation?.notes ?? '');
  const [error, setError] = useState('');
  const [animalError, setAnimalError] = useState('');
  const [busy, setBusy] = useState(false);
  const monthsValue = Number(months) || 0;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError('');
    setAnimalError('');
    // The field's half-month step refuses other values in the browser; this keeps it so anywhere.
    if (!lactation && !isHalfMonthStep(monthsValue)) return;
    if (!lactation && !chosen) {
      setError('Selecciona un animal antes de guardar');
      return;
    }
    const refusal = lactation ? null : openLactationRefusal(chosen?.animal_id, activeLactations);
    if (refusal) {
      setAnimalError(refusal);
      return;
    }
    setBusy(true);
    const saved = await onSave({
      animalId: chosen?.animal_id,
      calvingDate: lactation ? calvingDate : lactationStartDate(monthsValue),
      species,
      notes: notes.trim() ? notes : null,
    });
    setBusy(false);
    if (saved === true) return;
    if (lactation) setError(saved);
    else setAnimalError(saved);
  };

  const choose = (hit: GenealogySearchHit) => {
    setChosen(hit);
    setAnimalError(openLactationRefusal(hit.animal_id, activeLactations) ?? '');
    onShowText(hit.display_name ? `${hit.code} — ${hit.display_name}` : hit.code);
    setListOpen(false);
    setSpecies(hit.animal_type === 'bufalo' ? 'bufalo' : 'vacuno');
  };

  return (
    <DialogCard isOpen={isOpen} title={lactation ? 'Editar Lactación' : 'Nueva Lactación'} onClose={onClose}>
      <form onSubmit={submit} className="flex flex-col gap-3">
        {lactation ? (
          <Field label="Fecha de Parto">
            <input
              type="date"
              required
              value={calvingDate}
              onChange={(e) => setCalvingDate(e.target.value)}
              className={inputClass}
            />
          </Field>
        ) : (
          <>
            <div className="relative flex flex-col gap-1 text-sm">
              <label htmlFor="milk-female-search" className="text-content-muted">
                Animal (Buscar hembra)
              </label>
              <input
                id="milk-female-search"
                autoComplete="off"
                placeholder="Escribe el código o nombre, o clic para ver todas..."
                value={searchText}
                aria-invalid={animalError ? true : undefined}
                aria-describedby={animalError ? 'milk-female-error' : undefined}
                onChange={(e) => {
                  setChosen(null);
                  setAnimalError('');
                  setListOpen(true);
                  onSearchText(e.target.value);
                }}
                onFocus={() => {
                  setListOpen(true);
                  if (!searchText && results.length === 0) onSearchFocus();
                }}
                onBlur={() => setTimeout(() => setListOpen(false), 150)}
                className={inputClass}
              />
              {listOpen && results.length > 0 && (
                <ul
                  role="listbox"
                  className="absolute top-full z-10 mt-1 max-h-56 w-full overflow-y-auto rounded-lg border border-edge bg-surface-card shadow-lg"
                >
                  {results.map((hit) => (
                    <li
                      key={hit.animal_id}
                      role="option"
                      aria-selected={chosen?.animal_id === hit.animal_id}
                      onMouseDown={(e) => e.preventDefault()}
                      onClick={() => choose(hit)}
                      className="cursor-pointer px-3 py-2 hover:bg-surface-hover"
                    >
                      <span className="font-mono font-medium">{hit.code}</span>
                      {hit.display_name && <span className="ml-2">{hit.display_name}</span>}
                      <span className="ml-2 text-xs text-content-muted">{hit.animal_type}</span>
                    </li>
                  ))}
                </ul>
              )}
              {chosen && <span className="text-xs text-emerald-500">✓ Animal seleccionado</span>}
              {animalError && (
                <span id="milk-female-error" role="alert" className="text-xs text-red-500">
                  {animalError}
                </span>
              )}
            </div>
            <Field label="Meses en lactación">
              <div className="flex items-center gap-3">
                <input
                  type="number"
                  min={0}
                  max={MAX_LACTATION_MONTHS}
                  step={0.5}
                  value={months}
                  onChange={(e) => {
                    const raw = e.target.value;
                    setMonths(raw === '' ? raw : String(clampLactationMonths(Number(raw))));
                  }}
                  className={`${inputClass} w-28`}
                />
                <span className="text-xs text-content-muted">
                  {monthsValue === 0
                    ? 'Recién parida (inicio hoy)'
                    : `Inicio aprox. ${lactationStartDate(monthsValue)}`}
                </span>
              </div>
            </Field>
          </>
        )}
        <fieldset className="flex gap-4 text-sm text-content">
          <legend className="mb-1 text-content-muted">Especie</legend>
          {SPECIES.map((value) => (
            <label key={value} className="flex items-center gap-1">
              <input
                type="radio"
                name="milk-species"
                value={value}
                checked={species === value}
                onChange={() => setSpecies(value)}
              />
              {capital(value)}
            </label>
          ))}
        </fieldset>
        <FormEnd notes={notes} onNotes={setNotes} error={error} busy={busy} onCancel={onClose} />
      </form>
    </DialogCard>
  );
}
