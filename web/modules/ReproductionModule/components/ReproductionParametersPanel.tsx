import { useEffect, useRef, useState } from 'react';
import { X } from 'lucide-react';
import { Modal } from '@/ui/dialogs/Modal';
import {
  DEFAULT_REPRODUCTION_CONFIG,
  loadReproductionConfig,
  REPRODUCTION_CONFIG_FIELDS,
  reproductionConfigToRow,
  saveReproductionConfig,
  type ReproductionConfig,
  type ReproductionConfigRow,
} from '../services/reproductionConfig';
import { Button, Field, inputClass } from './pieces';
import { failureText } from '@/ui/notices/failureText';
import { LoadFailure } from '@/ui/notices/LoadFailure';

interface Props {
  onClose: () => void;
  onSaved: (message: string) => void;
  onError: (message: string) => void;
}

function toConfig(row: ReproductionConfigRow): ReproductionConfig {
  return {
    vacuno: { vwpDays: row.vacuno_vwp_days },
    bufala: { vwpDays: row.bufala_vwp_days },
    estrusCycleDays: row.estrus_cycle_days,
    firstPregnancyCheckDays: row.first_pregnancy_check_days,
    pregnancyRecheckDays: row.pregnancy_recheck_days,
    visibilityWindowDays: row.visibility_window_days,
  };
}

/** Edits the farm's reproduction parameters; the screen shows the toasts so they outlive it. */
export function ReproductionParametersPanel({ onClose, onSaved, onError }: Props) {
  const [values, setValues] = useState<ReproductionConfigRow>(
    reproductionConfigToRow(DEFAULT_REPRODUCTION_CONFIG),
  );
  const [loading, setLoading] = useState(true);
  // Parameters that could not be read are never replaced by the defaults shown in their place.
  const [failure, setFailure] = useState<unknown>(null);
  const [attempt, setAttempt] = useState(0);
  const [saving, setSaving] = useState(false);
  const savingRef = useRef(false);

  useEffect(() => {
    let open = true;
    setLoading(true);
    setFailure(null);
    loadReproductionConfig()
      .then((config) => open && setValues(reproductionConfigToRow(config)))
      .catch((error: unknown) => open && setFailure(error ?? new Error()))
      .finally(() => open && setLoading(false));
    return () => {
      open = false;
    };
  }, [attempt]);

  const save = async () => {
    if (savingRef.current) return;
    savingRef.current = true;
    setSaving(true);
    try {
      await saveReproductionConfig(toConfig(values));
      onSaved('Configuracion guardada');
    } catch (error) {
      onError(failureText(error, 'No se pudo guardar la configuracion. Vuelve a intentarlo.'));
    } finally {
      savingRef.current = false;
      setSaving(false);
    }
  };

  return (
    <Modal isOpen onClose={onClose} size="lg" labelledBy="reproduction-parameters-title">
      <div className="flex flex-col gap-4 rounded-2xl border border-edge bg-surface-card p-5">
        <header className="flex items-center justify-between">
          <h2 id="reproduction-parameters-title" className="text-lg font-semibold text-content">
            Parametros reproductivos
          </h2>
          <button type="button" aria-label="Cerrar" onClick={onClose} className="text-content-muted">
            <X size={18} />
          </button>
        </header>
        {failure != null && !loading ? (
          <LoadFailure
            compact
            title="No se pudieron cargar los parámetros reproductivos"
            failure={failure}
            onRetry={() => setAttempt((n) => n + 1)}
          />
        ) : (
          <div className="grid grid-cols-2 gap-3">
            {REPRODUCTION_CONFIG_FIELDS.map((field) =>
              loading ? (
                <div
                  key={field.column}
                  data-testid="parameter-placeholder"
                  className="h-14 animate-pulse rounded-lg bg-surface-hover"
                />
              ) : (
                <Field key={field.column} label={field.label}>
                  <input
                    type="number"
                    className={inputClass}
                    value={String(values[field.column])}
                    onChange={(e) =>
                      setValues({
                        ...values,
                        [field.column]: e.target.value === '' ? 0 : Number(e.target.value),
                      })
                    }
                  />
                </Field>
              ),
            )}
          </div>
        )}
        <footer className="flex justify-end gap-2">
          <Button onClick={onClose}>Cancelar</Button>
          <Button primary disabled={saving || loading || failure != null} onClick={() => void save()}>
            {saving ? 'Guardando...' : 'Guardar'}
          </Button>
        </footer>
      </div>
    </Modal>
  );
}
