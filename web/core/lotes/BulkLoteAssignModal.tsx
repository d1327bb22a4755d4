import { useEffect, useMemo, useState } from 'react';
import { AlertCircle, ArrowRight, Check, Loader2, Users } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import { invalidateAnimals } from '../animals/animalService';
import { useAnimals } from '../animals/useAnimals';
import { LoadFailure } from '@/ui/notices/LoadFailure';
import { AnimalIdentityCell } from '../components/AnimalIdentityCell';
import { moveFailureText, plural, staleSelectionNotice } from './loteLabels';
import { moveAnimalsToLote } from './loteService';
import { useLotes } from './useLotes';

interface BulkLoteAssignModalProps {
  isOpen: boolean;
  onClose: () => void;
  onComplete?: () => void;
}

const TYPE_SHORT: Record<string, string> = { vacuno: 'Vac', bufalo: 'Buf' };

/** Moves many active animals of the farm into one lot at once. */
export function BulkLoteAssignModal({ isOpen, onClose, onComplete }: BulkLoteAssignModalProps) {
  const { lotes, refresh: refreshLotes } = useLotes();
  const { animals, loading, failure: unread, retry } = useAnimals({ enabled: isOpen });
  const [selected, setSelected] = useState<Set<string>>(() => new Set());
  const [target, setTarget] = useState('');
  const [search, setSearch] = useState('');
  const [loteFilter, setLoteFilter] = useState('all');
  const [typeFilter, setTypeFilter] = useState('all');
  const [moving, setMoving] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  // Set after a refused move, once the animals and lots have been read again.
  const [recheck, setRecheck] = useState(false);

  // The pickers' lots and the herd may be older than a change made elsewhere (another screen,
  // another device); offer them as they are now each time the dialog opens.
  useEffect(() => {
    if (!isOpen) return;
    void refreshLotes();
    void invalidateAnimals();
  }, [isOpen, refreshLotes]);

  const active = useMemo(() => animals.filter((a) => a.status === 'activo'), [animals]);
  const shown = useMemo(() => {
    const needle = search.trim().toLowerCase();
    return active.filter((a) => {
      if (typeFilter !== 'all' && a.animal_type !== typeFilter) return false;
      if (loteFilter === 'sin_lote' && a.current_lote_id) return false;
      if (loteFilter !== 'all' && loteFilter !== 'sin_lote' && a.current_lote_id !== loteFilter) {
        return false;
      }
      if (!needle) return true;
      return [a.code, a.display_name, a.breed].some((f) => (f ?? '').toLowerCase().includes(needle));
    });
  }, [active, search, loteFilter, typeFilter]);

  const targetLote = lotes.find((l) => l.id === target);
  const toggle = (id: string) =>
    setSelected((current) => {
      const next = new Set(current);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  // The database refuses the whole move when one animal or the lot went stale since the lists
  // were read: drop from the selection what is no longer there, so the next attempt can pass.
  useEffect(() => {
    if (!recheck || loading) return;
    setRecheck(false);
    const live = new Set(active.map((a) => a.id));
    const kept = [...selected].filter((id) => live.has(id));
    if (kept.length < selected.size) {
      setSelected(new Set(kept));
      const notice = staleSelectionNotice(selected.size - kept.length);
      setFailure((text) => (text ? `${text} ${notice}` : notice));
    }
    if (target && !lotes.some((l) => l.id === target)) setTarget('');
  }, [recheck, loading, active, selected, lotes, target]);

  const move = async () => {
    if (!target || selected.size === 0) return;
    setMoving(true);
    setFailure(null);
    try {
      await moveAnimalsToLote([...selected], target);
      void invalidateAnimals();
      onComplete?.();
      onClose();
    } catch (error) {
      setFailure(moveFailureText(error));
      await Promise.all([invalidateAnimals(), refreshLotes()]);
      setRecheck(true);
    } finally {
      setMoving(false);
    }
  };

  const field = 'rounded border bg-transparent px-2 py-1 text-sm';
  const border = { borderColor: 'var(--border-color)' };

  return (
    <Modal isOpen={isOpen} onClose={onClose} size="xl" labelledBy="bulk-lote-title">
      <div
        className="space-y-3 rounded-xl border p-4"
        style={{ background: 'var(--bg-card)', color: 'var(--text-main)', ...border }}
      >
        <div className="flex items-center gap-2">
          <Users size={18} style={{ color: 'var(--accent)' }} />
          <h2 id="bulk-lote-title" className="flex-1 font-semibold">
            Asignacion masiva de lote
          </h2>
          <span className="text-sm" style={{ color: 'var(--text-dim)' }}>
            {plural(selected.size, 'seleccionado')}
          </span>
        </div>

        <div className="flex flex-wrap items-center gap-2 text-sm">
          <ArrowRight size={14} /> Mover a:
          <select
            aria-label="Lote destino"
            className={`${field} min-w-0 flex-1 basis-full sm:flex-none sm:basis-auto`}
            style={border}
            value={target}
            onChange={(e) => setTarget(e.target.value)}
          >
            <option value="">— Seleccionar lote destino —</option>
            {lotes.map((l) => (
              <option key={l.id} value={l.id}>
                {l.nombre}
              </option>
            ))}
          </select>
          {targetLote && <span className="h-3 w-3 rounded-full" style={{ background: targetLote.color }} />}
        </div>

        <div className="flex flex-wrap gap-2">
          <input
            className={`${field} flex-1`}
            style={border}
            placeholder="Buscar codigo, nombre, raza..."
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
          <select
            aria-label="Filtrar por lote"
            className={field}
            style={border}
            value={loteFilter}
            onChange={(e) => setLoteFilter(e.target.value)}
          >
            <option value="all">Todos los lotes</option>
            <option value="sin_lote">Sin lote</option>
            {lotes.map((l) => (
              <option key={l.id} value={l.id}>
                {l.nombre}
              </option>
            ))}
          </select>
          <select
            aria-label="Filtrar por especie"
            className={field}
            style={border}
            value={typeFilter}
            onChange={(e) => setTypeFilter(e.target.value)}
          >
            <option value="all">Todos</option>
            <option value="vacuno">Vacuno</option>
            <option value="bufalo">Bufalo</option>
          </select>
        </div>

        <div className="flex gap-3 text-sm">
          <button type="button" onClick={() => setSelected(new Set(shown.map((a) => a.id)))}>
            Seleccionar todos ({shown.length})
          </button>
          {selected.size > 0 && (
            <button type="button" onClick={() => setSelected(new Set())}>
              Limpiar seleccion
            </button>
          )}
        </div>

        <div className="max-h-[16rem] overflow-y-auto rounded border" style={border}>
          {loading ? (
            <p className="p-3 text-sm">Cargando animales...</p>
          ) : unread != null ? (
            <LoadFailure
              compact
              title="No se pudieron cargar los animales"
              failure={unread}
              onRetry={retry}
            />
          ) : shown.length === 0 ? (
            <p className="p-3 text-sm">No se encontraron animales</p>
          ) : (
            shown.map((a) => {
              const isSelected = selected.has(a.id);
              return (
                <div
                  key={a.id}
                  data-testid="bulk-row"
                  onClick={() => toggle(a.id)}
                  className="flex cursor-pointer items-center gap-2 px-2 py-1"
                  style={
                    isSelected
                      ? {
                          background: 'color-mix(in srgb, var(--accent) 10%, transparent)',
                          boxShadow: 'inset 3px 0 0 var(--accent)',
                        }
                      : undefined
                  }
                >
                  <span
                    role="checkbox"
                    aria-checked={isSelected}
                    className="flex h-4 w-4 items-center justify-center rounded border"
                    style={border}
                  >
                    {isSelected && <Check size={12} />}
                  </span>
                  <div className="min-w-0 flex-1">
                    <AnimalIdentityCell
                      code={a.code}
                      displayName={a.display_name}
                      chipCode={a.chip_code}
                      practicalCode={a.practical_code}
                      isPlaceholder={a.origin === 'placeholder'}
                      extra={
                        <>
                          {a.breed && <span>{a.breed}</span>}
                          {a.current_lote && <span>Lote: {a.current_lote}</span>}
                        </>
                      }
                    />
                  </div>
                  <span className="text-xs" style={{ color: 'var(--text-muted)' }}>
                    {TYPE_SHORT[a.animal_type] ?? '—'}
                  </span>
                </div>
              );
            })
          )}
        </div>

        {failure && (
          <p
            role="alert"
            className="flex items-start gap-2 rounded border border-semantic-danger/30 bg-semantic-danger/10 px-2 py-1 text-sm text-semantic-danger"
          >
            <AlertCircle size={16} className="mt-0.5 shrink-0" aria-hidden="true" />
            <span>{failure}</span>
          </p>
        )}

        <div className="flex justify-end gap-2">
          <button type="button" className="px-3 py-1 text-sm" onClick={onClose}>
            Cancelar
          </button>
          <button
            type="button"
            disabled={moving || selected.size === 0 || !target}
            onClick={() => void move()}
            className="flex items-center gap-1 rounded px-3 py-1 text-sm text-white disabled:opacity-50"
            style={{ background: 'var(--accent)' }}
          >
            {moving ? (
              <>
                <Loader2 size={14} className="animate-spin" /> Moviendo...
              </>
            ) : (
              `Mover ${plural(selected.size, 'animal', 'es')}`
            )}
          </button>
        </div>
      </div>
    </Modal>
  );
}
