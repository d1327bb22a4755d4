import { useEffect, useRef, useState } from 'react';
import { ArrowRight } from 'lucide-react';
import { getAnimalById, invalidateAnimals } from '@/core/animals/animalService';
import { failureText } from '@/ui/notices/failureText';
import { moveAnimalsToLote } from '@/core/lotes/loteService';
import { farmToday } from '@/core/farmDay';
import { useLotes } from '@/core/lotes/useLotes';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { useFichaNeighbours } from '../fichaNeighbours';
import { loadLocationHistory, type LocationMove } from '../fichaService';
import { formatFichaDate } from '../formatFichaDate';
import { daysSince } from '../weighings';
import { BUTTON, DateField, INPUT, LABEL, Placeholders, SaveBar } from '../fichaUi';

/** Where the animal is, how long it has been there, its moves, and a lot change. */
export function UbicacionSection({ animalId, refresh }: { animalId: string; refresh: () => void }) {
  const [state, setState] = useState<{ moves: LocationMove[]; lote: string | null } | null>(null);
  const [formOpen, setFormOpen] = useState(false);
  const [moving, setMoving] = useState(false);
  const { haciendas } = useHacienda();
  const Transfer = useFichaNeighbours().herd?.TransferAnimalModal;

  useEffect(() => {
    let current = true;
    Promise.all([loadLocationHistory(animalId), getAnimalById(animalId)]).then(
      ([moves, animal]) => current && setState({ moves, lote: animal?.current_lote ?? null }),
      () => current && setState({ moves: [], lote: null }),
    );
    return () => {
      current = false;
    };
  }, [animalId]);

  if (!state) return <Placeholders count={3} />;
  const { moves, lote } = state;
  const daysHere = moves.length ? daysSince(moves[0].date) : null;

  return (
    <div className="space-y-4">
      <div className="flex items-center justify-between">
        <h3 className="font-semibold">Ubicación</h3>
        <div className="flex gap-2">
          <button type="button" className={BUTTON} onClick={() => setFormOpen((open) => !open)}>
            Cambiar Lote
          </button>
          {Transfer && haciendas.length > 1 && (
            <button
              type="button"
              className={BUTTON}
              aria-label="Mover este animal a otra finca"
              onClick={() => setMoving(true)}
            >
              Mover a otra finca
            </button>
          )}
        </div>
      </div>
      {Transfer && moving && (
        <Transfer
          isOpen
          onClose={() => setMoving(false)}
          onComplete={refresh}
          preselectedAnimalId={animalId}
        />
      )}
      {formOpen && <LoteForm animalId={animalId} current={lote} onSaved={refresh} />}
      <div className="rounded-xl border border-edge p-3" data-testid="current-location">
        <p className="text-xs text-content-dim">Ubicación Actual</p>
        <p className="text-lg font-semibold">{lote ?? 'Sin lote asignado'}</p>
        {daysHere !== null && <p className="text-sm text-content-dim">{daysHere} días en esta ubicación</p>}
      </div>
      <div>
        <h4 className="mb-2 text-sm font-semibold">Historial de Movimientos ({moves.length})</h4>
        {moves.length === 0 ? (
          <p className="text-sm text-content-dim">Sin movimientos registrados</p>
        ) : (
          <ul className="divide-y divide-edge rounded-xl border border-edge text-sm">
            {moves.map((m) => (
              <li key={m.id} className="flex items-center justify-between gap-2 px-3 py-2">
                <span className="flex min-w-0 items-center gap-2">
                  <span className="break-words">{m.from_lote ?? m.from_potrero ?? '—'}</span>
                  <ArrowRight size={14} className="shrink-0 text-content-dim" />
                  <span className="break-words">{m.to_lote ?? m.to_potrero ?? '—'}</span>
                </span>
                <span className="shrink-0 text-content-dim">{formatFichaDate(m.date)}</span>
              </li>
            ))}
          </ul>
        )}
      </div>
    </div>
  );
}

function LoteForm({
  animalId,
  current,
  onSaved,
}: {
  animalId: string;
  current: string | null;
  onSaved: () => void;
}) {
  const { lotes, loteNames } = useLotes();
  const [lote, setLote] = useState('');
  const [date, setDate] = useState(farmToday());
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  const busy = useRef(false);

  const save = async () => {
    if (busy.current) return;
    const target = lotes.find((l) => l.nombre === lote);
    if (!target) {
      setError('No se pudieron leer los lotes de la finca. Cierra la ficha y vuelve a intentarlo.');
      return;
    }
    busy.current = true;
    setSaving(true);
    setError('');
    try {
      // The same call as the inventory's lot move: the animal, the ledger and the feed together.
      await moveAnimalsToLote([animalId], target.id, { date, fromRecord: true });
      void invalidateAnimals();
      onSaved();
    } catch (failure) {
      // The form stays open with its values.
      setError(failureText(failure, 'No se pudo cambiar el lote. Revisa tu conexión e inténtalo de nuevo.'));
    } finally {
      busy.current = false;
      setSaving(false);
    }
  };

  return (
    <div className="space-y-2 rounded-xl border border-edge p-3" data-testid="lote-form">
      <h4 className="text-sm font-semibold">Cambiar lote</h4>
      {current && <p className="text-sm text-content-dim">Lote actual: {current}</p>}
      <div className="grid grid-cols-2 gap-2">
        <div>
          <label htmlFor="ficha-new-lote" className={LABEL}>
            Nuevo lote *
          </label>
          <select
            id="ficha-new-lote"
            className={INPUT}
            value={lote}
            onChange={(e) => setLote(e.target.value)}
          >
            <option value="">Seleccionar...</option>
            {loteNames
              .filter((name) => name !== current)
              .map((name) => (
                <option key={name} value={name}>
                  {name}
                </option>
              ))}
          </select>
        </div>
        <DateField id="ficha-lote-date" value={date} onChange={setDate} />
      </div>
      {error && (
        <p role="alert" className="text-sm text-semantic-danger">
          {error}
        </p>
      )}
      <SaveBar disabled={!lote} saving={saving} onSave={() => void save()} />
    </div>
  );
}
