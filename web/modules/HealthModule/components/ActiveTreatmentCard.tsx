import { AlertTriangle, CheckCircle2, Clock, Eye, Pencil, Share2, Trash2 } from 'lucide-react';
import { formatFarmDateTime } from '@/platform/bridge/dates';
import { routeShort, formatDoseShort, formatFrequency } from '../services/treatmentText';
import {
  cardUrgency,
  nextPendingDose,
  treatmentProgress,
  type CardUrgency,
} from '../services/treatmentProgress';
import { updateTreatmentState } from '../services/activeTreatmentsService';
import type { ActiveTreatment } from '../services/activeTreatmentTypes';
import type { UrgencyLevel } from '../services/planRules';
import { shareTreatment } from './shareTreatment';
import { UrgencyDot } from './urgencyDot';

interface CardProps {
  treatment: ActiveTreatment;
  onEdit: () => void;
  onView: () => void;
  onDelete: () => void;
  onRefresh: () => void;
}

const DOT: Record<CardUrgency, UrgencyLevel> = {
  overdue: 'danger',
  today: 'warning-glow',
  soon: 'warning',
  week: 'accent',
  normal: 'neutral',
};

const BAR: Record<CardUrgency, string> = {
  overdue: 'bg-semantic-danger',
  today: 'bg-semantic-warning',
  soon: 'bg-semantic-warning',
  week: 'bg-accent',
  normal: 'bg-semantic-warning',
};

/** "dd/mm HH:mm" of a dose's instant on the farm's clock. */
export const dayMonthTime = (iso: string) => {
  const text = formatFarmDateTime(iso);
  return text ? `${text.slice(0, 5)} ${text.slice(11)}` : '';
};

export function ActiveTreatmentCard({ treatment: t, onEdit, onView, onDelete, onRefresh }: CardProps) {
  const now = new Date();
  const urgency = cardUrgency(t, now);
  const progress = treatmentProgress(t, now);
  const next = t.estado === 'activo' ? nextPendingDose(t) : null;
  const overdue = urgency === 'overdue';
  const dot: UrgencyLevel = urgency ? DOT[urgency] : t.estado === 'completado' ? 'success' : 'neutral';
  const frame =
    t.estado === 'completado'
      ? 'border-semantic-success/40 bg-semantic-success/5'
      : t.estado === 'suspendido'
        ? 'border-edge bg-surface-hover'
        : 'border-edge bg-surface-card';
  const bar =
    progress.percent >= 100 ? 'bg-semantic-success' : urgency ? BAR[urgency] : 'bg-semantic-warning';
  const meds = t.medicamentos ?? [];

  return (
    <article data-testid="treatment-card" className={`space-y-2 rounded-xl border p-4 text-content ${frame}`}>
      <div className="flex items-center justify-between gap-2">
        <div className="flex items-center gap-2">
          <UrgencyDot level={dot} />
          <span className="font-mono font-semibold">#{t.animal_id}</span>
          <span className="text-xs text-content-dim">{t.animal_type}</span>
        </div>
        {t.estado === 'suspendido' && (
          <button
            type="button"
            title="Click para reactivar"
            className="rounded bg-surface-hover px-2 py-0.5 text-xs text-content-dim"
            onClick={async () => {
              try {
                await updateTreatmentState(t.id, 'activo');
                onRefresh();
              } catch {
                // The card stays as it was.
              }
            }}
          >
            Suspendido
          </button>
        )}
        {t.estado === 'completado' && (
          <span className="rounded bg-semantic-success/15 px-2 py-0.5 text-xs text-semantic-success">
            Completado
          </span>
        )}
        {t.estado === 'activo' && overdue && (
          <span className="rounded bg-semantic-danger/15 px-2 py-0.5 text-xs text-semantic-danger">
            Atrasado
          </span>
        )}
      </div>
      <div className="text-xs text-content-dim">{t.lote}</div>
      <div className="flex items-start gap-2 text-sm">
        {overdue ? (
          <AlertTriangle size={16} className="shrink-0 text-semantic-danger" />
        ) : t.estado === 'completado' ? (
          <CheckCircle2 size={16} className="shrink-0 text-semantic-success" />
        ) : (
          <Clock
            size={16}
            className={`shrink-0 ${urgency === 'week' ? 'text-accent' : 'text-semantic-warning'}`}
          />
        )}
        <div>
          <div className="font-medium">{t.diagnostico}</div>
          {t.descripcion && <p className="line-clamp-2 text-xs text-content-dim">{t.descripcion}</p>}
        </div>
      </div>
      <ul className="space-y-1 text-xs">
        {meds.slice(0, 2).map((med, i) => (
          <li key={i} className="flex items-center gap-1">
            <span>
              {med.medicamento} - {formatDoseShort(med)} {formatFrequency(med).toLowerCase()}
            </span>
            {routeShort(med.via) && (
              <span className="rounded bg-accent/10 px-1 text-[10px] text-accent">{routeShort(med.via)}</span>
            )}
          </li>
        ))}
        {meds.length > 2 && <li className="text-content-muted">+{meds.length - 2} mas...</li>}
      </ul>
      <div>
        <div className="flex justify-between text-xs text-content-dim">
          <span>Progreso</span>
          <span data-testid="card-progress">{progress.cardLabel}</span>
        </div>
        <div className="mt-1 h-1.5 rounded-full bg-surface-hover">
          <div className={`h-1.5 rounded-full ${bar}`} style={{ width: `${progress.percent}%` }} />
        </div>
      </div>
      {next && (
        <div
          className={`rounded-lg px-2 py-1 text-xs ${overdue ? 'bg-semantic-danger/15 text-semantic-danger' : 'bg-surface-hover'}`}
        >
          Proxima aplicacion <strong>{dayMonthTime(next.fecha)}</strong>
        </div>
      )}
      <div className="flex justify-end gap-3 pt-1 text-content-dim">
        <button type="button" title="Ver detalle" aria-label="Ver detalle" onClick={onView}>
          <Eye size={16} />
        </button>
        <button type="button" title="Editar" aria-label="Editar" onClick={onEdit}>
          <Pencil size={16} />
        </button>
        <button type="button" title="Compartir" aria-label="Compartir" onClick={() => void shareTreatment(t)}>
          <Share2 size={16} />
        </button>
        <button
          type="button"
          title="Eliminar"
          aria-label="Eliminar"
          className="text-semantic-danger"
          onClick={onDelete}
        >
          <Trash2 size={16} />
        </button>
      </div>
    </article>
  );
}
