import { Download, RefreshCw } from 'lucide-react';
import type { WeaningCounts } from './weaningBoardView';

const ACCENT = {
  accent: 'text-accent',
  danger: 'text-semantic-danger',
  warning: 'text-semantic-warning',
  success: 'text-semantic-success',
} as const;

export function WeaningStatCard({
  label,
  value,
  accent,
}: {
  label: string;
  value: number;
  accent: keyof typeof ACCENT;
}) {
  return (
    <div
      data-testid="weaning-stat"
      title={label}
      className="rounded-xl border border-edge bg-surface-card p-3"
    >
      <p className="text-xs uppercase tracking-wide text-content-muted">{label}</p>
      <p className={`text-2xl font-bold ${ACCENT[accent]}`}>{value}</p>
    </div>
  );
}

interface Props {
  /** Null while the board could not be read: no figure is shown for entries nobody has seen. */
  counts: WeaningCounts | null;
  windowField: string;
  onRefresh: () => void;
  onExport: () => void;
  exportDisabled: boolean;
}

export function WeaningHeader({ counts, windowField, onRefresh, onExport, exportDisabled }: Props) {
  return (
    <section className="space-y-3 rounded-2xl border border-edge bg-surface-card p-4">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h1 className="text-xl font-bold text-content">Destetes</h1>
          <p className="text-sm text-content-muted">
            Seguimiento por dias desde nacimiento, con ventana visible editable para pendientes y vencidos.
          </p>
        </div>
        <div className="flex gap-2">
          <button
            type="button"
            onClick={onRefresh}
            className="inline-flex items-center gap-1.5 rounded-lg border border-edge px-3 py-1.5 text-sm text-content hover:bg-surface-hover"
          >
            <RefreshCw size={14} /> Actualizar
          </button>
          <button
            type="button"
            onClick={onExport}
            disabled={exportDisabled}
            className="inline-flex items-center gap-1.5 rounded-lg bg-accent px-3 py-1.5 text-sm font-medium text-white disabled:cursor-not-allowed disabled:opacity-50"
          >
            <Download size={14} /> Exportar
          </button>
        </div>
      </div>
      {counts && (
        <div className="grid grid-cols-2 gap-3 md:grid-cols-4">
          <WeaningStatCard label="Visibles" value={counts.visible} accent="accent" />
          <WeaningStatCard label="Vencidos" value={counts.overdue} accent="danger" />
          <WeaningStatCard label="Por revisar" value={counts.due} accent="warning" />
          <WeaningStatCard label="Pendientes" value={counts.pending} accent="success" />
        </div>
      )}
      <div className="flex flex-wrap gap-2 text-xs">
        <span
          data-testid="window-chip"
          className="rounded-full border border-edge px-2 py-0.5 text-content-muted"
        >
          Ventana activa: +/- {windowField} dias
        </span>
        <span className="rounded-full border border-edge px-2 py-0.5 text-content-muted">
          Los destetes ya registrados no se muestran aqui
        </span>
      </div>
    </section>
  );
}
