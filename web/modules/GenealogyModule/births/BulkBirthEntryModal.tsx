import { useEffect, useRef, useState } from 'react';
import { AlertCircle, Plus, Upload, X } from 'lucide-react';
import { invalidateAnimals } from '@/core/animals/animalService';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { requireSignedInUserId } from '@/core/signedInUser';
import { createLote } from '@/core/lotes/loteService';
import { useLotes } from '@/core/lotes/useLotes';
import { Modal } from '@/ui/dialogs/Modal';
import { useBreedingCandidates } from '../parentPicker/useBreedingCandidates';
import { registerGenealogyBirth } from '../services/genealogyService';
import {
  createBulkMothers,
  findParent,
  isBulkBirthRowFilled,
  farmTodayIso,
  newBulkBirthRow,
  saveBulkBirths,
  type BulkBirthDraft,
  type BulkBirthOutcome,
} from './bulkBirths';
import { BulkBirthResults } from './BulkBirthResults';
import { BulkBirthRow, BulkBirthRowHeader } from './BulkBirthRow';
import { failureText } from '@/ui/notices/failureText';
import { LoadFailure } from '@/ui/notices/LoadFailure';

const AUTO_CLOSE_MS = 1500;

export function BulkBirthEntryModal({
  isOpen,
  onClose,
  onComplete,
}: {
  isOpen: boolean;
  onClose: () => void;
  onComplete: (count: number) => void;
}) {
  const { activeHaciendaId } = useHacienda();
  const { lotes, loteNames, refresh: refreshLotes } = useLotes();
  const { females, males, failure: candidatesFailure, reload: reloadCandidates } = useBreedingCandidates();
  const [rows, setRows] = useState<BulkBirthDraft[]>(() => [newBulkBirthRow()]);
  const [lotText, setLotText] = useState('');
  const [addCount, setAddCount] = useState(5);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  const [results, setResults] = useState<BulkBirthOutcome[] | null>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const busy = useRef(false);
  useEffect(() => () => clearTimeout(closeTimer.current ?? undefined), []);
  // Mothers made by an earlier load are offered at the next opening.
  useEffect(() => {
    if (isOpen) void reloadCandidates();
  }, [isOpen, reloadCandidates]);

  if (!isOpen) return null;

  const filled = rows.filter(isBulkBirthRowFilled);
  const plural = (n: number) => (n === 1 ? '' : 's');

  const close = () => {
    clearTimeout(closeTimer.current ?? undefined);
    setResults(null);
    setError('');
    setRows([newBulkBirthRow()]);
    setLotText('');
    onClose();
  };

  const update = (key: string, patch: Partial<BulkBirthDraft>) =>
    setRows((list) => list.map((row) => (row.key === key ? { ...row, ...patch } : row)));

  const addRows = (count: number) =>
    setRows((list) => [...list, ...Array.from({ length: count }, () => newBulkBirthRow())]);

  const submit = async () => {
    // A second press while a save runs would register every row twice.
    if (busy.current) return;
    busy.current = true;
    setSaving(true);
    setError('');
    setResults(null);
    try {
      await requireSignedInUserId();
      // Mothers are matched against the farm's list: against a list never read, every one
      // would be taken for a new mother.
      if (candidatesFailure != null)
        throw new Error('Primero carga la lista de madres y padres con «Reintentar».');
      if (!activeHaciendaId) throw new Error('No hay hacienda activa');
      const toSave = rows.filter(isBulkBirthRowFilled);
      if (toSave.length === 0) throw new Error('Agrega al menos una fila con la madre del nacimiento.');
      const outcomes = await saveBulkBirths(toSave, {
        today: farmTodayIso(),
        // Only the farm's active females are mothers and its males fathers.
        resolveAnimal: async (reference, role) => findParent({ females, males }, reference, role),
        createMothers: createBulkMothers(activeHaciendaId, { lotText, lotes, createLote, refreshLotes }),
        saveBirth: registerGenealogyBirth,
      });
      await invalidateAnimals();
      setResults(outcomes);
      onComplete(outcomes.filter((o) => o.ok).length);
      if (!outcomes.some((o) => o.error)) {
        closeTimer.current = setTimeout(() => {
          setResults(null);
          setRows([newBulkBirthRow()]);
          onClose();
        }, AUTO_CLOSE_MS);
      }
    } catch (failure) {
      setError(failureText(failure));
    } finally {
      busy.current = false;
      setSaving(false);
    }
  };

  return (
    <Modal
      isOpen
      onClose={close}
      size="full"
      className="max-w-6xl"
      labelledBy="bulk-birth-title"
      confirmDiscard={filled.length > 0 && !results}
    >
      <div className="flex max-h-[90vh] flex-col rounded-2xl border border-edge bg-surface-card">
        <div className="flex items-start justify-between border-b border-edge p-4">
          <div>
            <h2 id="bulk-birth-title" className="text-lg font-bold text-content">
              Carga masiva de nacimientos
            </h2>
            <p className="text-sm text-content-muted">
              Una fila por cría. Elige la madre de la lista o créala como nueva.
            </p>
          </div>
          <button
            type="button"
            aria-label="Cerrar"
            onClick={close}
            className="text-content-muted hover:text-content"
          >
            <X size={18} />
          </button>
        </div>
        <div className="flex-1 space-y-3 overflow-y-auto p-4">
          {candidatesFailure != null && !results && (
            <LoadFailure
              compact
              title="No se pudo cargar la lista de madres y padres"
              failure={candidatesFailure}
              onRetry={reloadCandidates}
            />
          )}
          {results ? (
            <BulkBirthResults outcomes={results} />
          ) : (
            <>
              <label className="flex flex-wrap items-center gap-2 text-sm text-content-dim">
                Lote para madres nuevas:
                <input
                  list="bulk-birth-lotes"
                  value={lotText}
                  onChange={(e) => setLotText(e.target.value)}
                  placeholder="Opcional — solo se asigna a fichas nuevas"
                  className="min-w-[16rem] flex-1 rounded-lg border border-edge bg-surface-input px-3 py-1.5 text-sm text-content"
                />
                <datalist id="bulk-birth-lotes">
                  {loteNames.map((name) => (
                    <option key={name} value={name} />
                  ))}
                </datalist>
              </label>
              <BulkBirthRowHeader />
              <div className="space-y-2">
                {rows.map((row, index) => (
                  <BulkBirthRow
                    key={row.key}
                    row={row}
                    index={index}
                    females={females}
                    males={males}
                    canRemove={rows.length > 1}
                    onChange={(patch) => update(row.key, patch)}
                    onRemove={() => setRows((list) => list.filter((r) => r.key !== row.key))}
                  />
                ))}
              </div>
              <div className="flex flex-wrap items-center gap-2 text-sm">
                <button
                  type="button"
                  onClick={() => addRows(1)}
                  className="flex items-center gap-1 rounded-lg border border-edge px-3 py-1.5 hover:bg-surface-hover"
                >
                  <Plus size={14} /> Agregar fila
                </button>
                <span className="text-content-muted">o</span>
                <input
                  type="number"
                  min={1}
                  max={100}
                  aria-label="Cantidad de filas a agregar"
                  value={addCount}
                  onChange={(e) =>
                    setAddCount(Math.min(100, Math.max(1, Math.trunc(Number(e.target.value) || 1))))
                  }
                  className="w-20 rounded-lg border border-edge bg-surface-input px-2 py-1.5 text-content"
                />
                <button
                  type="button"
                  aria-label={`Agregar ${addCount} filas`}
                  onClick={() => addRows(addCount)}
                  className="rounded-lg border border-edge px-3 py-1.5 hover:bg-surface-hover"
                >
                  + Agregar
                </button>
              </div>
            </>
          )}
          {error && (
            <p
              role="alert"
              className="flex items-center gap-2 rounded-lg border border-semantic-danger/40 bg-semantic-danger/10 p-2 text-sm text-semantic-danger"
            >
              <AlertCircle size={16} /> {error}
            </p>
          )}
        </div>
        <div className="flex flex-wrap items-center justify-between gap-3 border-t border-edge p-4">
          {results ? (
            <>
              <span className="text-sm font-semibold text-content">Carga completada</span>
              <button
                type="button"
                onClick={close}
                className="rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white"
              >
                Listo
              </button>
            </>
          ) : (
            <>
              <span className="text-sm text-content-muted">
                {filled.length} nacimiento{plural(filled.length)}
              </span>
              <div className="flex gap-2">
                <button
                  type="button"
                  onClick={close}
                  className="rounded-lg border border-edge px-4 py-2 text-sm hover:bg-surface-hover"
                >
                  Cancelar
                </button>
                <button
                  type="button"
                  disabled={saving}
                  onClick={() => void submit()}
                  className="flex items-center gap-2 rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white disabled:opacity-50"
                >
                  <Upload size={16} />
                  {saving ? 'Guardando…' : `Registrar ${filled.length}`}
                </button>
              </div>
            </>
          )}
        </div>
      </div>
    </Modal>
  );
}
