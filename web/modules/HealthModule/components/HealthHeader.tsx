import { FileText, Layers, Plus } from 'lucide-react';
import type { PlanHeaderStats } from '../services/planRules';

export type HealthTab = 'plan' | 'activos';

interface HealthHeaderProps {
  /** Null while the plan could not be read: no count is shown for rows nobody has seen. */
  stats: PlanHeaderStats | null;
  tab: HealthTab;
  onTab: (tab: HealthTab) => void;
  supplySync: boolean;
  onToggleSupplySync: () => void;
  onReport: () => void;
  onNew: () => void;
  onManageLots: () => void;
}

const TABS: { key: HealthTab; label: string }[] = [
  { key: 'plan', label: 'Plan Sanitario' },
  { key: 'activos', label: 'Tratamientos Activos' },
];

export function HealthHeader(props: HealthHeaderProps) {
  const { stats, tab } = props;
  return (
    <header className="space-y-3">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h1 className="text-2xl font-bold text-content">Sanidad</h1>
          <p className="hidden text-sm text-content-dim md:block">
            Control de vacunas, desparasitaciones y tratamientos.
          </p>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          {tab === 'plan' && (
            <>
              {stats && (
                <>
                  <span className="rounded-lg border border-edge px-3 py-1 text-xs text-content-dim">
                    Total{' '}
                    <strong data-testid="stat-total" className="text-content">
                      {stats.total}
                    </strong>
                  </span>
                  <span className="rounded-lg border border-edge px-3 py-1 text-xs text-content-dim">
                    Pend.{' '}
                    <strong data-testid="stat-pending" className="text-content">
                      {stats.pending}
                    </strong>
                  </span>
                  {stats.overdue > 0 && (
                    <span className="animate-pulse rounded-lg border border-semantic-danger px-3 py-1 text-xs text-semantic-danger">
                      Venc. <strong data-testid="stat-overdue">{stats.overdue}</strong>
                    </span>
                  )}
                </>
              )}
              <button
                type="button"
                aria-label="Gestionar lotes"
                className="flex items-center gap-1 rounded-lg border border-edge px-3 py-1 text-sm text-content"
                onClick={props.onManageLots}
              >
                <Layers size={14} /> Lotes
              </button>
              <button
                type="button"
                aria-label="Generar reporte"
                disabled={!stats}
                className="flex items-center gap-1 rounded-lg border border-edge px-3 py-1 text-sm text-content disabled:opacity-50"
                onClick={props.onReport}
              >
                <FileText size={14} /> Reporte
              </button>
              <button
                type="button"
                aria-label="Nuevo tratamiento"
                data-tutorial="new-treatment"
                className="flex items-center gap-1 rounded-lg bg-accent px-3 py-1 text-sm font-semibold text-white"
                onClick={props.onNew}
              >
                <Plus size={14} /> Nuevo
              </button>
            </>
          )}
        </div>
      </div>
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div role="tablist" className="flex gap-1 rounded-xl border border-edge p-1">
          {TABS.map((t) => (
            <button
              key={t.key}
              type="button"
              role="tab"
              aria-selected={tab === t.key}
              className={`rounded-lg px-4 py-1.5 text-sm ${
                tab === t.key ? 'bg-accent text-white' : 'text-content-dim hover:text-content'
              }`}
              onClick={() => props.onTab(t.key)}
            >
              {t.label}
            </button>
          ))}
        </div>
        <button
          type="button"
          aria-pressed={props.supplySync}
          title="Cuando está activo, al marcar una aplicación de medicamento como completada, se descuenta automáticamente 1 unidad del insumo correspondiente en Bodega"
          className="flex items-center gap-2 rounded-lg border border-edge px-3 py-1 text-sm text-content"
          onClick={props.onToggleSupplySync}
        >
          <span
            className={`inline-block h-2.5 w-2.5 rounded-full ${
              props.supplySync ? 'bg-semantic-success' : 'bg-content-muted'
            }`}
          />
          Bodega
        </button>
      </div>
    </header>
  );
}
