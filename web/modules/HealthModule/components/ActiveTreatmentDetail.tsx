import { useState } from 'react';
import { Check, X } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import { markApplicationComplete, updateTreatmentState } from '../services/activeTreatmentsService';
import type { ActiveTreatment, TreatmentState } from '../services/activeTreatmentTypes';
import { deductTreatmentSupplies, isSupplySyncEnabled, type SupplyStore } from '../services/supplyDeduction';
import { doseStatus, treatmentProgress } from '../services/treatmentProgress';
import {
  daysWord,
  formatDoseLong,
  formatEndDate,
  formatFrequency,
  ownDuration,
  routeLong,
} from '../services/treatmentText';
import { dayMonthTime } from './ActiveTreatmentCard';
import { shareTreatment } from './shareTreatment';
import { TreatmentProtocolExport } from './TreatmentProtocolExport';
import { FIELD_CLASS, PRIMARY_BUTTON, SECONDARY_BUTTON } from './formStyles';

interface DetailProps {
  treatment: ActiveTreatment;
  onClose: () => void;
  onRefresh: () => void | Promise<void>;
  onDelete?: (id: string) => void;
  /** The supplies store a marked dose takes its medicines from, when there is one. */
  supplyStore: SupplyStore | null;
}

const STATE_BUSY = '__state__';

const STATE_TAG: Record<TreatmentState, [string, string]> = {
  completado: ['Completado', 'bg-semantic-success/15 text-semantic-success'],
  suspendido: ['Suspendido', 'bg-surface-hover text-content-dim'],
  activo: ['Activo', 'bg-semantic-warning/15 text-semantic-warning'],
};

const STATUS_LOOK = {
  Aplicado: 'bg-semantic-success/10 text-semantic-success',
  Atrasado: 'bg-semantic-danger/10 text-semantic-danger',
  Pendiente: 'bg-surface-hover text-content-dim',
} as const;

/** The window over one clinical treatment, where its doses are marked. */
export function ActiveTreatmentDetail({
  treatment: t,
  onClose,
  onRefresh,
  onDelete,
  supplyStore,
}: DetailProps) {
  const [busy, setBusy] = useState<string | null>(null);
  const [notes, setNotes] = useState<Record<string, string>>({});
  const [exporting, setExporting] = useState(false);
  const [confirmingDelete, setConfirmingDelete] = useState(false);
  const now = new Date();
  const progress = treatmentProgress(t, now);
  const doses = [...(t.aplicaciones ?? [])].sort(
    (a, b) => new Date(a.fecha).getTime() - new Date(b.fecha).getTime(),
  );
  const [stateLabel, stateClass] = STATE_TAG[t.estado] ?? STATE_TAG.activo;

  const toggleDose = async (id: string, aplicado: boolean) => {
    setBusy(id);
    try {
      const next = !aplicado;
      try {
        await markApplicationComplete(id, next, notes[id]);
      } catch (error) {
        console.error('Error updating application:', error);
        return;
      }
      if (next && supplyStore && isSupplySyncEnabled()) {
        try {
          const results = await deductTreatmentSupplies(t, supplyStore);
          const taken = results.filter((r) => r.deducted).map((r) => `${r.supplyName} -1`);
          if (taken.length) console.info(`[Bodega↔Salud] ${taken.join(', ')}`);
        } catch (error) {
          console.error('[Bodega↔Salud] sync error:', error);
        }
      }
      await onRefresh();
    } finally {
      setBusy(null);
    }
  };

  const changeState = async (estado: TreatmentState) => {
    setBusy(STATE_BUSY);
    try {
      await updateTreatmentState(t.id, estado);
      await onRefresh();
    } catch (error) {
      console.error('Error updating state:', error);
    } finally {
      setBusy(null);
    }
  };

  return (
    <Modal isOpen onClose={onClose} size="xl" labelledBy="treatment-detail-title">
      <div className="flex max-h-[90vh] flex-col rounded-xl border border-edge bg-surface-card text-content">
        <div className="flex items-start justify-between gap-2 border-b border-edge px-5 py-3">
          <div>
            <div className="flex items-center gap-2">
              <h2 id="treatment-detail-title" className="font-mono text-lg font-semibold">
                #{t.animal_id}
              </h2>
              <span className="text-xs text-content-dim">{t.animal_type}</span>
              <span className={`rounded px-2 py-0.5 text-xs ${stateClass}`}>{stateLabel}</span>
            </div>
            <div className="text-sm">{t.diagnostico}</div>
            <div className="text-xs text-content-dim">{t.lote}</div>
          </div>
          <button type="button" aria-label="Cerrar" onClick={onClose}>
            <X size={18} />
          </button>
        </div>
        <div className="space-y-4 overflow-y-auto px-5 py-4 text-sm">
          <section>
            <h3 className="text-xs font-semibold text-content-dim">Periodo</h3>
            <div>
              {t.fecha_inicio} - {formatEndDate(t)}
            </div>
            <div className="text-xs text-content-dim">{t.duracion_dias} dias</div>
          </section>
          {t.descripcion && (
            <section>
              <h3 className="text-xs font-semibold text-content-dim">Sintomas</h3>
              <p>{t.descripcion}</p>
            </section>
          )}
          {t.responsible && (
            <section>
              <h3 className="text-xs font-semibold text-content-dim">Responsable</h3>
              <p>{t.responsible}</p>
            </section>
          )}
          <section>
            <div className="flex justify-between text-xs">
              <h3 className="font-semibold text-content-dim">Progreso</h3>
              <span data-testid="detail-progress">{progress.detailLabel}</span>
            </div>
            <div className="mt-1 h-2 rounded-full bg-surface-hover">
              <div
                className={`h-2 rounded-full ${progress.percent >= 100 ? 'bg-semantic-success' : 'bg-semantic-warning'}`}
                style={{ width: `${progress.percent}%` }}
              />
            </div>
          </section>
          <section>
            <h3 className="mb-1 text-xs font-semibold text-content-dim">Medicamentos</h3>
            <ul className="space-y-2">
              {(t.medicamentos ?? []).map((med, i) => {
                const own = ownDuration(med, t.duracion_dias);
                return (
                  <li key={i} className="rounded-lg border border-edge p-2">
                    <div className="flex items-center gap-2">
                      <strong>{med.medicamento}</strong>
                      {own !== null && (
                        <span className="rounded bg-accent/10 px-1 text-xs text-accent">{daysWord(own)}</span>
                      )}
                    </div>
                    <div className="text-xs text-content-dim">
                      {formatDoseLong(med)} • {formatFrequency(med)}
                    </div>
                    {routeLong(med.via) && (
                      <div className="text-xs text-content-dim">Vía: {routeLong(med.via)}</div>
                    )}
                  </li>
                );
              })}
            </ul>
          </section>
          <section>
            <h3 className="mb-1 text-xs font-semibold text-content-dim">Calendario de Aplicaciones</h3>
            <ul className="space-y-1">
              {doses.map((dose) => {
                const status = doseStatus(dose, now);
                return (
                  <li
                    key={dose.id}
                    data-testid="dose-row"
                    data-status={status}
                    className={`flex flex-wrap items-center gap-2 rounded-lg px-2 py-1 ${STATUS_LOOK[status]}`}
                  >
                    <button
                      type="button"
                      aria-label={dose.aplicado ? 'Desmarcar aplicación' : 'Marcar aplicación'}
                      aria-pressed={dose.aplicado}
                      disabled={busy === dose.id}
                      className={`flex h-6 w-6 items-center justify-center rounded-full border-2 ${
                        dose.aplicado
                          ? 'border-semantic-success bg-semantic-success text-white'
                          : 'border-content-dim bg-surface-input'
                      }`}
                      onClick={() => void toggleDose(dose.id, dose.aplicado)}
                    >
                      {dose.aplicado && <Check size={14} />}
                    </button>
                    <span className="font-mono text-xs">{dayMonthTime(dose.fecha)}</span>
                    <span className="text-xs">{status}</span>
                    {dose.notas && <span className="text-xs italic">&quot;{dose.notas}&quot;</span>}
                    {!dose.aplicado && (
                      <input
                        className={`${FIELD_CLASS} ml-auto w-40 py-1 text-xs`}
                        placeholder="Nota..."
                        value={notes[dose.id] ?? ''}
                        onChange={(e) => setNotes((n) => ({ ...n, [dose.id]: e.target.value }))}
                      />
                    )}
                  </li>
                );
              })}
            </ul>
          </section>
        </div>
        <div className="flex flex-wrap justify-end gap-2 border-t border-edge px-5 py-3">
          {t.estado === 'activo' && (
            <>
              <button
                type="button"
                className={SECONDARY_BUTTON}
                disabled={busy === STATE_BUSY}
                onClick={() => void changeState('suspendido')}
              >
                Suspender
              </button>
              <button
                type="button"
                className={SECONDARY_BUTTON}
                disabled={busy === STATE_BUSY}
                onClick={() => void changeState('completado')}
              >
                Completado
              </button>
            </>
          )}
          {t.estado === 'suspendido' && (
            <button
              type="button"
              className={SECONDARY_BUTTON}
              disabled={busy === STATE_BUSY}
              onClick={() => void changeState('activo')}
            >
              Reanudar
            </button>
          )}
          {onDelete && (
            <button
              type="button"
              className={`${SECONDARY_BUTTON} text-semantic-danger`}
              onClick={() => setConfirmingDelete(true)}
            >
              Eliminar
            </button>
          )}
          <button type="button" className={SECONDARY_BUTTON} onClick={() => void shareTreatment(t)}>
            Compartir
          </button>
          <button type="button" className={PRIMARY_BUTTON} onClick={() => setExporting(true)}>
            Exportar
          </button>
        </div>
      </div>
      {confirmingDelete && (
        <Modal
          isOpen
          onClose={() => setConfirmingDelete(false)}
          size="sm"
          labelledBy="detail-delete-title"
          layer="CONFIRM"
        >
          <div className="space-y-3 rounded-xl border border-edge bg-surface-card p-5 text-content">
            <h3 id="detail-delete-title" className="font-semibold">
              Eliminar tratamiento?
            </h3>
            <p className="text-sm text-content-dim">
              Esta accion eliminara el tratamiento de #{t.animal_id} y todas sus aplicaciones.
            </p>
            <div className="flex justify-end gap-2">
              <button type="button" className={SECONDARY_BUTTON} onClick={() => setConfirmingDelete(false)}>
                Cancelar
              </button>
              <button
                type="button"
                className="rounded-lg bg-semantic-danger px-4 py-2 text-sm font-semibold text-white"
                onClick={() => {
                  setConfirmingDelete(false);
                  onDelete?.(t.id);
                  onClose();
                }}
              >
                Eliminar
              </button>
            </div>
          </div>
        </Modal>
      )}
      {exporting && <TreatmentProtocolExport treatment={t} onClose={() => setExporting(false)} />}
    </Modal>
  );
}
