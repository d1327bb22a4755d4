import { useState, type FormEvent } from 'react';
import { AlertTriangle, Calendar, FileText, Skull, X } from 'lucide-react';
import { farmToday } from '@/platform/bridge/dates';
import { eventDateProblem, isDateRefusal } from '@/core/animals/lifeDates';
import { TopLayer, useEscapeLayer } from '@/ui/dialogs';
import { failureText } from '@/ui/notices/failureText';

export const DEATH_CAUSES = [
  'Enfermedad',
  'Accidente',
  'Predación',
  'Malformación congénita',
  'Desnutrición',
  'Problemas durante parto',
  'Causa desconocida',
  'Otra',
] as const;

export interface DeathDetails {
  date: string;
  cause: string;
  notes: string;
}

export interface DeathRecordDialogProps {
  isOpen: boolean;
  onClose: () => void;
  animalCode: string;
  animalName?: string | null;
  /** The animal's birth date, when known: no death is dated before it. */
  birthDate?: string | null;
  /** Fails with the refusal when the death was not recorded; the dialog then keeps its values. */
  onRegister: (details: DeathDetails) => Promise<void>;
}

/**
 * Date, cause and notes of a death. The values live as long as the screen that holds the
 * dialog, so a cancelled entry is still there at the next opening. A death dated after today or
 * before the birth is refused at the date field, by the dialog before sending and by the
 * database after, and what was typed stays.
 */
export function DeathRecordDialog({
  isOpen,
  onClose,
  animalCode,
  animalName,
  birthDate,
  onRegister,
}: DeathRecordDialogProps) {
  // The farm's calendar day, not the UTC one.
  const [date, setDate] = useState(() => farmToday());
  const [cause, setCause] = useState('');
  const [notes, setNotes] = useState('');
  const [submitting, setSubmitting] = useState(false);
  const [dateError, setDateError] = useState('');
  const [error, setError] = useState('');
  // Escape stays with this dialog: it may not close it, nor reach a layer beneath.
  useEscapeLayer(isOpen, null);

  if (!isOpen) return null;
  const today = farmToday();

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!date || !cause || submitting) return;
    setError('');
    const problem = eventDateProblem('la muerte', date, birthDate, today);
    setDateError(problem ?? '');
    if (problem) return;
    setSubmitting(true);
    try {
      await onRegister({ date, cause, notes });
      setDate(farmToday());
      setCause('');
      setNotes('');
      onClose();
    } catch (failure) {
      const message = failureText(failure, 'No se pudo registrar la muerte');
      if (isDateRefusal(message)) setDateError(message);
      else setError(message);
    } finally {
      setSubmitting(false);
    }
  };

  const fieldClass = 'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content';
  return (
    <TopLayer>
      <div
        className="fixed inset-0 flex items-center justify-center bg-black/80 p-4 backdrop-blur-sm"
        style={{ zIndex: 99999 }}
        onClick={(e) => {
          if (e.target === e.currentTarget) onClose();
        }}
      >
        <div
          role="dialog"
          aria-modal="true"
          aria-labelledby="death-dialog-title"
          className="max-h-[90vh] w-full max-w-md overflow-y-auto rounded-2xl border border-edge bg-surface-card"
        >
          <div className="flex items-center gap-3 border-b border-semantic-danger/30 bg-semantic-danger/10 p-4">
            <span className="flex h-10 w-10 items-center justify-center rounded-lg bg-semantic-danger/20 text-semantic-danger">
              <Skull size={20} />
            </span>
            <div className="flex-1">
              <h2 id="death-dialog-title" className="font-bold text-semantic-danger">
                Registrar Muerte
              </h2>
              <p className="text-xs text-content-muted">Registro de deceso animal</p>
            </div>
            <button
              type="button"
              aria-label="Cerrar"
              onClick={onClose}
              className="text-content-muted hover:text-content"
            >
              <X size={18} />
            </button>
          </div>
          <form onSubmit={(e) => void submit(e)} className="space-y-4 p-4">
            <div className="rounded-lg border border-edge bg-surface-hover p-3">
              <p className="text-[11px] font-bold uppercase text-content-muted">Animal</p>
              <p className="text-xl font-black text-content">{animalCode}</p>
              {animalName && <p className="text-sm text-content-dim">{animalName}</p>}
            </div>
            <label className="block space-y-1">
              <span className="flex items-center gap-1.5 text-xs font-semibold text-content-dim">
                <Calendar size={14} /> Fecha de fallecimiento
              </span>
              <input
                type="date"
                required
                value={date}
                aria-invalid={dateError ? true : undefined}
                aria-describedby={dateError ? 'death-date-error' : undefined}
                onChange={(e) => {
                  setDate(e.target.value);
                  setDateError('');
                }}
                className={fieldClass}
              />
              {dateError && (
                <span id="death-date-error" role="alert" className="block text-xs text-semantic-danger">
                  {dateError}
                </span>
              )}
            </label>
            <label className="block space-y-1">
              <span className="flex items-center gap-1.5 text-xs font-semibold text-content-dim">
                <AlertTriangle size={14} /> Causa de muerte
              </span>
              <select
                required
                value={cause}
                onChange={(e) => setCause(e.target.value)}
                className={fieldClass}
              >
                <option value="" disabled>
                  Selecciona una causa...
                </option>
                {DEATH_CAUSES.map((c) => (
                  <option key={c} value={c}>
                    {c}
                  </option>
                ))}
              </select>
            </label>
            <label className="block space-y-1">
              <span className="flex items-center gap-1.5 text-xs font-semibold text-content-dim">
                <FileText size={14} /> Observaciones (opcional)
              </span>
              <textarea
                rows={3}
                value={notes}
                onChange={(e) => setNotes(e.target.value)}
                placeholder="Detalles adicionales sobre el fallecimiento..."
                className={fieldClass}
              />
            </label>
            {error && (
              <p role="alert" className="text-sm text-semantic-danger">
                {error}
              </p>
            )}
            <p className="rounded-lg border border-semantic-danger/30 bg-semantic-danger/10 p-3 text-xs text-semantic-danger">
              Esta acción cambiará el estado del animal a <strong>MUERTO</strong> y no podrá revertirse.
              Asegúrate de que la información sea correcta.
            </p>
            <div className="flex gap-2">
              <button
                type="button"
                onClick={onClose}
                className="flex-1 rounded-lg border border-edge px-3 py-2 text-sm hover:bg-surface-hover"
              >
                Cancelar
              </button>
              <button
                type="submit"
                disabled={submitting || !cause}
                className="flex-1 rounded-lg bg-semantic-danger px-3 py-2 text-sm font-semibold text-white disabled:opacity-50"
              >
                {submitting ? 'Registrando...' : 'Registrar Muerte'}
              </button>
            </div>
          </form>
        </div>
      </div>
    </TopLayer>
  );
}
