import type { ReactNode } from 'react';
import type { SexFilter, SpeciesFilter, WeaningBoardFilters } from './weaningBoardView';

const INPUT =
  'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content outline-none focus:border-accent';

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-xs text-content-muted">
      {label}
      {children}
    </label>
  );
}

interface Props {
  filters: WeaningBoardFilters;
  onChange: (patch: Partial<WeaningBoardFilters>) => void;
  windowField: string;
  onWindowField: (text: string) => void;
  saving: boolean;
  onSaveWindow: () => void;
  settingsMessage: string | null;
}

export function WeaningFilters({
  filters,
  onChange,
  windowField,
  onWindowField,
  saving,
  onSaveWindow,
  settingsMessage,
}: Props) {
  return (
    <section className="space-y-3 rounded-2xl border border-edge bg-surface-card p-4">
      <h2 className="text-sm font-semibold text-content">Filtros</h2>
      <div className="grid grid-cols-1 gap-3 sm:grid-cols-2 md:grid-cols-3 lg:grid-cols-6">
        <select
          aria-label="Especie"
          className={INPUT}
          value={filters.species}
          onChange={(e) => onChange({ species: e.target.value as SpeciesFilter })}
        >
          <option value="all">Especie: Todas</option>
          <option value="vacuno">Vaca / Vacuno</option>
          <option value="bufalo">Bufala / Bufalo</option>
        </select>
        <select
          aria-label="Sexo"
          className={INPUT}
          value={filters.sex}
          onChange={(e) => onChange({ sex: e.target.value as SexFilter })}
        >
          <option value="all">Sexo: Todos</option>
          <option value="hembra">Hembras</option>
          <option value="macho">Machos</option>
        </select>
        <Field label="Fecha desde">
          <input
            type="date"
            className={INPUT}
            value={filters.dateFrom}
            onChange={(e) => onChange({ dateFrom: e.target.value })}
          />
        </Field>
        <Field label="Fecha hasta">
          <input
            type="date"
            className={INPUT}
            value={filters.dateTo}
            onChange={(e) => onChange({ dateTo: e.target.value })}
          />
        </Field>
        <Field label="Dias desde nacimiento min.">
          <input
            type="number"
            min={0}
            placeholder="0"
            className={INPUT}
            value={filters.minDays}
            onChange={(e) => onChange({ minDays: e.target.value })}
          />
        </Field>
        <Field label="Dias desde nacimiento max.">
          <input
            type="number"
            min={0}
            placeholder="210"
            className={INPUT}
            value={filters.maxDays}
            onChange={(e) => onChange({ maxDays: e.target.value })}
          />
        </Field>
      </div>
      <div className="flex flex-wrap items-end gap-3 rounded-xl border border-edge p-3">
        <div className="min-w-[220px] flex-1">
          <p className="text-sm font-medium text-content">Ventana visible editable</p>
          <p className="text-xs text-content-muted">
            Define cuantos dias hacia atras y hacia adelante se muestran en la tabla y en las actividades de
            revision.
          </p>
        </div>
        <Field label="Ventana visible (dias)">
          <input
            type="number"
            min={1}
            max={365}
            className={INPUT}
            value={windowField}
            onChange={(e) => onWindowField(e.target.value)}
          />
        </Field>
        <button
          type="button"
          onClick={onSaveWindow}
          disabled={saving}
          className="rounded-lg bg-accent px-3 py-2 text-sm font-medium text-white disabled:cursor-not-allowed disabled:opacity-50"
        >
          {saving ? 'Guardando...' : 'Guardar ventana'}
        </button>
      </div>
      {settingsMessage && (
        <p role="status" className="text-xs text-content-muted">
          {settingsMessage}
        </p>
      )}
    </section>
  );
}
