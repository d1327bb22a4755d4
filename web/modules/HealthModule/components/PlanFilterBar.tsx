import { TREATMENT_TYPES } from '@/core/health/healthCatalogues';
import { PLAN_STATUS_FILTERS, type PlanFilters } from '../services/planRules';
import { FIELD_CLASS } from './formStyles';

interface PlanFilterBarProps {
  filters: PlanFilters;
  onChange: (filters: PlanFilters) => void;
  loteNames: string[];
}

export function PlanFilterBar({ filters, onChange, loteNames }: PlanFilterBarProps) {
  const set = (patch: Partial<PlanFilters>) => onChange({ ...filters, ...patch });
  return (
    <div data-tutorial="health-filters" className="flex flex-wrap items-center gap-2">
      <div role="group" aria-label="Estado" className="flex flex-wrap gap-1">
        {PLAN_STATUS_FILTERS.map((status) => (
          <button
            key={status}
            type="button"
            aria-pressed={filters.filterStatus === status}
            className={`rounded-lg border px-3 py-1 text-xs ${
              filters.filterStatus === status
                ? 'border-accent bg-accent text-white'
                : 'border-edge text-content-dim'
            }`}
            onClick={() => set({ filterStatus: status })}
          >
            {status}
          </button>
        ))}
      </div>
      <select
        aria-label="Filtrar por lote"
        className={`${FIELD_CLASS} w-auto`}
        value={filters.filterLote}
        onChange={(e) => set({ filterLote: e.target.value })}
      >
        <option value="Todo">Todo</option>
        {loteNames.map((name) => (
          <option key={name} value={name}>
            {name}
          </option>
        ))}
      </select>
      <select
        aria-label="Filtrar por tipo"
        className={`${FIELD_CLASS} w-auto`}
        value={filters.filterTipo}
        onChange={(e) => set({ filterTipo: e.target.value })}
      >
        <option value="Todo">Todo</option>
        {TREATMENT_TYPES.map((t) => (
          <option key={t} value={t}>
            {t}
          </option>
        ))}
      </select>
      <div className="hidden items-center gap-2 text-xs text-content-dim md:flex">
        <label className="flex items-center gap-1">
          Desde:
          <input
            type="date"
            className={`${FIELD_CLASS} w-auto`}
            value={filters.dateFrom}
            onChange={(e) => set({ dateFrom: e.target.value })}
          />
        </label>
        <label className="flex items-center gap-1">
          Hasta:
          <input
            type="date"
            className={`${FIELD_CLASS} w-auto`}
            value={filters.dateTo}
            onChange={(e) => set({ dateTo: e.target.value })}
          />
        </label>
        {(filters.dateFrom || filters.dateTo) && (
          <button
            type="button"
            className="text-semantic-danger"
            onClick={() => set({ dateFrom: '', dateTo: '' })}
          >
            ✕ Limpiar
          </button>
        )}
      </div>
    </div>
  );
}
