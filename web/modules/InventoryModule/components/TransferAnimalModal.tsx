import { useEffect, useMemo, useRef, useState } from 'react';
import { AlertTriangle, Building2, Check, CheckCircle2, Loader2 } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { useAnimals } from '@/core/animals/useAnimals';
import { LoadFailure } from '@/ui/notices/LoadFailure';
import { invalidateAnimals } from '@/core/animals/animalService';
import { listLotesOfHacienda } from '@/core/lotes/loteService';
import type { Lote } from '@/core/lotes/loteTypes';
import { farmToday } from '@/platform/bridge/dates';
import { transferAnimals, type HaciendaTransferResult } from '../services/transferService';
import { inputClass, labelClass } from './herdFields';
import { failureText } from '@/ui/notices/failureText';

type Step = 'select' | 'destination' | 'confirm';

interface Props {
  isOpen: boolean;
  onClose: () => void;
  onComplete: () => void;
  preselectedAnimalId?: string;
}

const STEPS: { id: Step; label: string }[] = [
  { id: 'select', label: 'Seleccionar' },
  { id: 'destination', label: 'Destino' },
  { id: 'confirm', label: 'Confirmar' },
];
const plural = (n: number, word: string, suffix: string) => `${n} ${word}${n === 1 ? '' : suffix}`;

/** Moves active animals of the active farm to another of the user's farms, in three steps. */
export function TransferAnimalModal({ isOpen, onClose, onComplete, preselectedAnimalId }: Props) {
  const { haciendas, activeHaciendaId } = useHacienda();
  const { animals, loading, failure, retry } = useAnimals({ enabled: isOpen });
  const [step, setStep] = useState<Step>('select');
  // Kept in selection order: that is the order the ids are sent in.
  const [selected, setSelected] = useState<string[]>([]);
  const [search, setSearch] = useState('');
  const [loteFilter, setLoteFilter] = useState('all');
  const [toFarm, setToFarm] = useState('');
  const [toLote, setToLote] = useState('');
  const [farmLotes, setFarmLotes] = useState<Lote[]>([]);
  const [lotesLoading, setLotesLoading] = useState(false);
  const [lotesFailure, setLotesFailure] = useState<unknown>(null);
  const [reason, setReason] = useState('');
  const [date, setDate] = useState(farmToday);
  const [saving, setSaving] = useState(false);
  const [result, setResult] = useState<HaciendaTransferResult | null>(null);
  const busy = useRef(false);
  const chosenFarm = useRef('');

  useEffect(() => {
    if (!isOpen) return;
    setStep('select');
    setSelected(preselectedAnimalId ? [preselectedAnimalId] : []);
    setToFarm('');
    chosenFarm.current = '';
    setToLote('');
    setFarmLotes([]);
    setReason('');
    setResult(null);
  }, [isOpen, preselectedAnimalId]);

  const candidates = useMemo(() => animals.filter((a) => a.status === 'activo'), [animals]);
  const loteNames = useMemo(
    () => [...new Set(candidates.map((a) => a.current_lote ?? '').filter(Boolean))],
    [candidates],
  );
  const listed = useMemo(() => {
    const needle = search.trim().toLowerCase();
    return candidates.filter(
      (a) =>
        (loteFilter === 'all' || (a.current_lote ?? '') === loteFilter) &&
        (!needle || [a.code, a.display_name, a.breed].some((f) => f && f.toLowerCase().includes(needle))),
    );
  }, [candidates, search, loteFilter]);
  const destinations = haciendas.filter((h) => h.id !== activeHaciendaId);
  const selectedSet = new Set(selected);

  const toggle = (id: string) =>
    setSelected((list) => (list.includes(id) ? list.filter((x) => x !== id) : [...list, id]));

  const chooseFarm = (id: string) => {
    setToFarm(id);
    chosenFarm.current = id;
    setToLote('');
    setFarmLotes([]);
    setLotesFailure(null);
    setLotesLoading(true);
    listLotesOfHacienda(id).then(
      (list) => {
        // Only the farm chosen last shows its lots.
        if (chosenFarm.current !== id) return;
        setFarmLotes(list);
        setLotesLoading(false);
      },
      // Lots that could not be read are not a farm without lots: the animals would go unassigned.
      (error: unknown) => {
        if (chosenFarm.current !== id) return;
        setLotesFailure(error ?? new Error());
        setLotesLoading(false);
      },
    );
  };

  const transfer = async () => {
    if (busy.current || !activeHaciendaId || !toFarm || selected.length === 0 || lotesFailure != null) return;
    busy.current = true;
    setSaving(true);
    try {
      const done = await transferAnimals({
        animalIds: selected,
        fromHaciendaId: activeHaciendaId,
        toHaciendaId: toFarm,
        toLoteId: toLote || undefined,
        reason: reason || undefined,
        transferDate: date,
      });
      // Every list of animals must stop showing them on this farm.
      void invalidateAnimals();
      setResult(done ?? ({} as HaciendaTransferResult));
      setStep('confirm');
    } catch (failure) {
      window.alert(failureText(failure, 'Error en la transferencia. Vuelve a intentarlo.'));
    } finally {
      busy.current = false;
      setSaving(false);
    }
  };

  const stepIndex = STEPS.findIndex((s) => s.id === step);
  const firstLoteOption = !toFarm
    ? 'Elige una finca primero'
    : lotesLoading
      ? 'Cargando lotes...'
      : farmLotes.length === 0
        ? 'Sin lotes en esa finca — quedará sin asignar'
        : 'Sin asignar';

  return (
    <Modal isOpen={isOpen} onClose={onClose} size="xl" labelledBy="transfer-title">
      <div className="flex max-h-[90vh] flex-col rounded-xl border border-edge bg-surface-card text-content">
        <header className="space-y-3 border-b border-edge p-4">
          <h2 id="transfer-title" className="text-lg font-semibold">
            Transferir animales a otra finca
          </h2>
          <ol className="flex items-center gap-2 text-xs">
            {STEPS.map((s, i) => (
              <li key={s.id} className="flex items-center gap-2">
                {i > 0 && <span aria-hidden="true">→</span>}
                <span
                  className={`flex h-5 w-5 items-center justify-center rounded-full ${i <= stepIndex ? 'bg-accent text-white' : 'border border-edge'}`}
                >
                  {i + 1}
                </span>
                <span className={i <= stepIndex ? 'font-semibold' : 'text-content-muted'}>{s.label}</span>
              </li>
            ))}
          </ol>
        </header>

        {step === 'select' && (
          <div className="space-y-3 overflow-y-auto p-4">
            {loteNames.length > 0 && (
              <div className="flex flex-wrap items-center gap-2 text-sm">
                <span>Seleccionar lote:</span>
                {loteNames.map((name) => (
                  <button
                    key={name}
                    type="button"
                    className="rounded-full border border-edge px-2 py-0.5 text-xs hover:bg-surface-hover"
                    onClick={() =>
                      setSelected(candidates.filter((a) => a.current_lote === name).map((a) => a.id))
                    }
                  >
                    {name}
                  </button>
                ))}
              </div>
            )}
            <div className="flex gap-2">
              <input
                className={`${inputClass} flex-1`}
                placeholder="Buscar codigo, nombre, raza..."
                value={search}
                onChange={(e) => setSearch(e.target.value)}
              />
              <select
                aria-label="Filtrar por lote"
                className={`${inputClass} w-auto`}
                value={loteFilter}
                onChange={(e) => setLoteFilter(e.target.value)}
              >
                <option value="all">Todos los lotes</option>
                {loteNames.map((name) => (
                  <option key={name} value={name}>
                    {name}
                  </option>
                ))}
              </select>
            </div>
            <div className="max-h-[16rem] overflow-y-auto rounded-lg border border-edge">
              {loading ? (
                <p className="p-3 text-sm">Cargando...</p>
              ) : failure != null ? (
                <LoadFailure
                  compact
                  title="No se pudieron cargar los animales"
                  failure={failure}
                  onRetry={retry}
                />
              ) : listed.length === 0 ? (
                <p className="p-3 text-sm">Sin animales</p>
              ) : (
                listed.map((a) => (
                  <label
                    key={a.id}
                    data-testid="transfer-row"
                    className={`flex cursor-pointer items-center gap-2 border-b border-edge px-3 py-1.5 text-sm ${selectedSet.has(a.id) ? 'bg-accent/10' : ''}`}
                  >
                    <input type="checkbox" checked={selectedSet.has(a.id)} onChange={() => toggle(a.id)} />
                    <span className="font-medium">{a.code}</span>
                    {a.display_name && a.display_name !== a.code && (
                      <span className="text-content-muted">{a.display_name}</span>
                    )}
                    <span className="ml-auto text-xs text-content-muted">{a.current_lote}</span>
                  </label>
                ))
              )}
            </div>
            <div className="flex items-center justify-between">
              <span className="text-sm">{plural(selected.length, 'seleccionado', 's')}</span>
              <button
                type="button"
                disabled={selected.length === 0}
                className="rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white disabled:opacity-50"
                onClick={() => setStep('destination')}
              >
                Siguiente →
              </button>
            </div>
          </div>
        )}

        {step === 'destination' && (
          <div className="space-y-3 overflow-y-auto p-4">
            {destinations.length === 0 ? (
              <div className="flex flex-col items-center gap-1 py-6 text-center">
                <AlertTriangle className="text-semantic-warning" />
                <p className="font-semibold">Solo tienes una finca</p>
                <p className="text-sm text-content-muted">
                  Crea otra finca en Ajustes para poder transferir animales
                </p>
              </div>
            ) : (
              <>
                <div>
                  <span className={labelClass}>Finca destino *</span>
                  <div className="flex flex-wrap gap-2">
                    {destinations.map((h) => (
                      <button
                        key={h.id}
                        type="button"
                        aria-pressed={toFarm === h.id}
                        className={`flex items-center gap-2 rounded-lg border px-3 py-2 text-sm ${toFarm === h.id ? 'border-accent bg-accent/10' : 'border-edge'}`}
                        onClick={() => chooseFarm(h.id)}
                      >
                        <Building2 size={14} /> {h.nombre}
                        {toFarm === h.id && <Check size={14} className="text-accent" />}
                      </button>
                    ))}
                  </div>
                </div>
                <label className="block">
                  <span className={labelClass}>Lote destino (opcional)</span>
                  <select
                    className={inputClass}
                    disabled={!toFarm || lotesLoading}
                    value={toLote}
                    onChange={(e) => setToLote(e.target.value)}
                  >
                    <option value="">{firstLoteOption}</option>
                    {farmLotes.map((l) => (
                      <option key={l.id} value={l.id}>
                        {l.nombre}
                      </option>
                    ))}
                  </select>
                </label>
                {lotesFailure != null && (
                  <LoadFailure
                    compact
                    title="No se pudieron cargar los lotes de esa finca"
                    failure={lotesFailure}
                    onRetry={() => chooseFarm(toFarm)}
                  />
                )}
                <label className="block">
                  <span className={labelClass}>Fecha</span>
                  <input
                    type="date"
                    className={inputClass}
                    value={date}
                    onChange={(e) => setDate(e.target.value)}
                  />
                </label>
                <label className="block">
                  <span className={labelClass}>Motivo</span>
                  <input
                    className={inputClass}
                    placeholder="Ej: Rotacion de lotes, venta interna..."
                    value={reason}
                    onChange={(e) => setReason(e.target.value)}
                  />
                </label>
              </>
            )}
            <div className="flex items-center justify-between">
              <button
                type="button"
                className="rounded-lg border border-edge px-4 py-2 text-sm"
                onClick={() => setStep('select')}
              >
                ← Volver
              </button>
              <button
                type="button"
                disabled={saving || !toFarm || selected.length === 0}
                className="flex items-center gap-2 rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white disabled:opacity-50"
                onClick={() => void transfer()}
              >
                {saving ? (
                  <>
                    <Loader2 size={14} className="animate-spin" /> Transfiriendo...
                  </>
                ) : (
                  `Transferir ${plural(selected.length, 'animal', 'es')}`
                )}
              </button>
            </div>
          </div>
        )}

        {step === 'confirm' && result && (
          <div className="flex flex-col items-center gap-2 p-8 text-center">
            <CheckCircle2 size={40} className="text-semantic-success" />
            <p className="text-lg font-semibold">Transferencia completada</p>
            <p className="text-sm">
              {plural(result.animals_transferred ?? 0, 'animal', 'es')} transferido
              {(result.animals_transferred ?? 0) === 1 ? '' : 's'} a <strong>{result.to_hacienda}</strong>
            </p>
            <button
              type="button"
              className="mt-3 rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white"
              onClick={() => {
                onComplete();
                onClose();
              }}
            >
              Cerrar
            </button>
          </div>
        )}
      </div>
    </Modal>
  );
}
