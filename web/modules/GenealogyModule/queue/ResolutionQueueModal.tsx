import { useEffect, useState } from 'react';
import { AlertTriangle, Check, CheckCircle2, Loader2, X } from 'lucide-react';
import { invalidateAnimals } from '@/core/animals/animalService';
import { Modal } from '@/ui/dialogs/Modal';
import { AnimalCombobox } from '../parentPicker/AnimalCombobox';
import { candidateCode, mothersOn, type AnimalCandidate } from '../parentPicker/candidateRules';
import { useBreedingCandidates } from '../parentPicker/useBreedingCandidates';
import {
  loadGenealogyQueue,
  resolveGenealogyReference,
  type GenealogyQueueItem,
} from '../services/genealogyService';
import { failureText } from '@/ui/notices/failureText';

export const QUEUE_RELATION_LABELS: Record<string, string> = {
  mother: 'Madre',
  father: 'Padre',
  child: 'Cría',
};

interface Choice {
  text: string;
  animalId: string | null;
}

const messageOf = failureText;

export function ResolutionQueueModal({
  isOpen,
  onClose,
  onChanged,
  showSuccess,
  showError,
}: {
  isOpen: boolean;
  onClose: () => void;
  onChanged: (count: number) => void;
  showSuccess: (text: string) => void;
  showError: (text: string) => void;
}) {
  const { females, males, loading: candidatesLoading, reload: reloadCandidates } = useBreedingCandidates();
  const [items, setItems] = useState<GenealogyQueueItem[]>([]);
  const [choices, setChoices] = useState<Record<string, Choice>>({});
  const [loading, setLoading] = useState(false);
  const [busy, setBusy] = useState<string | null>(null);

  useEffect(() => {
    if (!isOpen) return;
    let current = true;
    // A death or a new animal since the last opening changes who may be linked.
    void reloadCandidates();
    setLoading(true);
    setChoices({});
    loadGenealogyQueue()
      .then((loaded) => {
        if (!current) return;
        setItems(loaded);
        onChanged(loaded.length);
      })
      .catch((error: unknown) => {
        if (current) showError(messageOf(error, 'No se pudo cargar la cola genealógica'));
      })
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
    // Read anew at each opening only.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [isOpen]);

  const remove = (id: string) => {
    const left = items.filter((item) => item.id !== id);
    setItems(left);
    onChanged(left.length);
  };

  const link = async (item: GenealogyQueueItem) => {
    const animalId = choices[item.id]?.animalId;
    if (!animalId || busy) return;
    setBusy(item.id);
    try {
      const answer = await resolveGenealogyReference(item.id, animalId);
      remove(item.id);
      void invalidateAnimals();
      if (answer.warning) {
        showError('Referencia vinculada, pero el ciclo posparto no se pudo crear — revisar Reproducción.');
      } else {
        showSuccess(`${QUEUE_RELATION_LABELS[item.relation_type] ?? item.relation_type} vinculada`);
      }
    } catch (error) {
      showError(messageOf(error, 'No se pudo resolver la referencia'));
    } finally {
      setBusy(null);
    }
  };

  const discard = async (item: GenealogyQueueItem) => {
    if (busy) return;
    setBusy(item.id);
    try {
      await resolveGenealogyReference(item.id, null);
      remove(item.id);
      showSuccess('Referencia descartada');
    } catch (error) {
      showError(messageOf(error, 'No se pudo descartar la referencia'));
    } finally {
      setBusy(null);
    }
  };

  const candidatesFor = (item: GenealogyQueueItem): AnimalCandidate[] =>
    item.relation_type === 'mother'
      ? mothersOn(females, item.birth?.date)
      : item.relation_type === 'father'
        ? males
        : [...females, ...males];

  const count = items.length;
  return (
    <Modal isOpen={isOpen} onClose={onClose} size="xl" labelledBy="gen-queue-title">
      <div className="rounded-2xl border border-edge bg-surface-card p-5">
        <div className="flex items-center gap-2">
          <AlertTriangle size={18} className="text-semantic-warning" />
          <h2 id="gen-queue-title" className="flex-1 text-lg font-bold text-content">
            Referencias genealógicas pendientes
          </h2>
          <span className="text-sm text-content-muted">
            {count} pendiente{count === 1 ? '' : 's'}
          </span>
        </div>
        <p className="mt-2 text-sm text-content-muted">
          Referencias de madre/padre que no se pudieron resolver automáticamente al registrar o importar
          partos. Vincula cada una al animal real, o descártala si la referencia no corresponde a un animal
          del hato (ej. un toro externo o una pajuela).
        </p>
        <div className="mt-4">
          {loading ? (
            <p className="py-6 text-center text-sm text-content-muted">Cargando referencias...</p>
          ) : count === 0 ? (
            <p className="flex items-center justify-center gap-2 py-6 text-sm text-content-muted">
              <CheckCircle2 size={18} className="text-semantic-success" /> Sin referencias pendientes
            </p>
          ) : (
            <ul className="max-h-[55vh] space-y-3 overflow-y-auto pr-1">
              {items.map((item) => {
                const choice = choices[item.id] ?? { text: '', animalId: null };
                const isBusy = busy === item.id;
                return (
                  <li
                    key={item.id}
                    data-testid="queue-item"
                    className="space-y-2 rounded-xl border border-edge p-3"
                  >
                    <div className="flex flex-wrap items-center gap-2 text-sm">
                      <span className="rounded-full bg-accent/20 px-2 py-0.5 text-xs font-semibold text-accent">
                        {QUEUE_RELATION_LABELS[item.relation_type] ?? item.relation_type}
                      </span>
                      <span className="font-semibold text-content">&quot;{item.raw_reference}&quot;</span>
                      {item.birth && (
                        <span className="text-xs text-content-muted">
                          {`Parto ${item.birth.date ?? ''}${item.birth.child_code ? ` · cría ${item.birth.child_code}` : ''}`}
                        </span>
                      )}
                    </div>
                    {item.notes && <p className="text-xs text-content-muted">{item.notes}</p>}
                    <div className="flex flex-wrap items-center gap-2">
                      <AnimalCombobox
                        wrapperClassName="min-w-[12rem] flex-1"
                        value={choice.text}
                        candidates={candidatesFor(item)}
                        ariaLabel={`Animal para ${item.raw_reference}`}
                        placeholder={
                          candidatesLoading
                            ? 'Cargando animales...'
                            : 'Buscar animal por arete, chip o nombre...'
                        }
                        resolved={choice.animalId ? 'existing' : null}
                        onTextChange={(text) =>
                          setChoices((all) => ({ ...all, [item.id]: { text, animalId: null } }))
                        }
                        onSelectExisting={(candidate) =>
                          setChoices((all) => ({
                            ...all,
                            [item.id]: {
                              text: candidate.display_name
                                ? `${candidateCode(candidate)} · ${candidate.display_name}`
                                : candidateCode(candidate),
                              animalId: candidate.id,
                            },
                          }))
                        }
                      />
                      <button
                        type="button"
                        disabled={!choice.animalId || isBusy}
                        onClick={() => void link(item)}
                        className="flex items-center gap-1 rounded-lg bg-accent px-3 py-2 text-sm font-semibold text-white disabled:opacity-50"
                      >
                        {isBusy ? <Loader2 size={14} className="animate-spin" /> : <Check size={14} />}{' '}
                        Vincular
                      </button>
                      <button
                        type="button"
                        disabled={isBusy}
                        title="Descartar: la referencia no corresponde a un animal del hato"
                        onClick={() => void discard(item)}
                        className="flex items-center gap-1 rounded-lg border border-edge px-3 py-2 text-sm disabled:opacity-50"
                      >
                        <X size={14} /> Descartar
                      </button>
                    </div>
                  </li>
                );
              })}
            </ul>
          )}
        </div>
        <div className="mt-4 flex justify-end">
          <button type="button" onClick={onClose} className="rounded-lg border border-edge px-4 py-2 text-sm">
            Cerrar
          </button>
        </div>
      </div>
    </Modal>
  );
}
