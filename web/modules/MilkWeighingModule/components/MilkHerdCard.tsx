import { Plus, RefreshCw } from 'lucide-react';
import { herdCardFigures } from '../services/milkScreenModel';
import type { MilkHerdSummary } from '../services/milkTypes';
import { Button } from './pieces';

export function MilkHerdCard({
  summary,
  onRefresh,
  onNewLactation,
}: {
  summary: MilkHerdSummary;
  onRefresh: () => void;
  onNewLactation: () => void;
}) {
  return (
    <section className="rounded-2xl border border-edge bg-surface-card p-5">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h1 className="text-xl font-semibold text-content">Pesaje de Leche</h1>
          <p className="text-sm text-content-muted">
            Registro de producción por fecha — DEL, ordeño AM/PM y planilla imprimible.
          </p>
        </div>
        <div className="flex gap-2">
          <Button onClick={onRefresh}>
            <RefreshCw size={16} /> Actualizar
          </Button>
          <Button primary onClick={onNewLactation}>
            <Plus size={16} /> Nueva Lactación
          </Button>
        </div>
      </div>
      <dl className="mt-4 grid grid-cols-2 gap-3 sm:grid-cols-5">
        {herdCardFigures(summary).map((figure) => (
          <div key={figure.label} className="rounded-xl bg-surface-hover p-3" data-figure={figure.label}>
            <dt className="text-xs text-content-muted [overflow-wrap:anywhere]">{figure.label}</dt>
            <dd className="text-lg font-semibold text-content">{figure.value}</dd>
          </div>
        ))}
      </dl>
    </section>
  );
}
