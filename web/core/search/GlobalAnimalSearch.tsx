import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { ArrowRight, Beef, Globe, Home, Search, X } from 'lucide-react';
import { Z_LAYERS } from '@/ui/notices';
import { searchAnimals, searchAnimalsAllFarms } from '../animals/animalService';
import type { AnimalWithHacienda } from '../animals/animalTypes';
import { useAnimalFicha } from '../ficha/animalFichaContext';
import { useLatestOnly } from '../latestOnly';
import { useHacienda } from '../hacienda/useHacienda';
import { animalStatusLabel } from './animalStatusLabels';
import { matchReason } from './matchReason';
import { useEscapeLayer } from '@/ui/dialogs';

type Scope = 'farm' | 'all';

const DEBOUNCE_MS = 200;
const FOCUS_DELAY_MS = 50;
const FARM_LIMIT = 10;
const ALL_FARMS_LIMIT = 15;

interface GlobalAnimalSearchProps {
  isOpen?: boolean;
  onClose?: () => void;
}

/** Finds any animal from anywhere (Ctrl+K / Cmd+K) and opens its record. */
export function GlobalAnimalSearch({ isOpen = false, onClose }: GlobalAnimalSearchProps) {
  const { haciendas, activeHaciendaId } = useHacienda();
  const { openFicha } = useAnimalFicha();
  const [ownOpen, setOwnOpen] = useState(false);
  const [text, setText] = useState('');
  const [results, setResults] = useState<AnimalWithHacienda[]>([]);
  const [highlight, setHighlight] = useState(0);
  const [searching, setSearching] = useState(false);
  const [scope, setScope] = useState<Scope>('farm');
  const input = useRef<HTMLInputElement>(null);
  const timer = useRef<number | null>(null);
  const scopeRef = useRef<Scope>('farm');
  const searches = useLatestOnly();
  const open = isOpen || ownOpen;

  const farmNames = useMemo(() => {
    const names = new Map<string, string>();
    for (const h of haciendas) names.set(h.id, h.nombre || 'Sin nombre');
    return names;
  }, [haciendas]);

  const close = useCallback(() => {
    setOwnOpen(false);
    onClose?.();
  }, [onClose]);

  const runSearch = useCallback(
    async (query: string, inScope: Scope) => {
      // Typing and a scope switch can leave two searches in flight; the older must not answer.
      const isLatest = searches.begin();
      if (!query.trim()) {
        setResults([]);
        setSearching(false);
        return;
      }
      setSearching(true);
      try {
        const found =
          inScope === 'farm'
            ? await searchAnimals(query, FARM_LIMIT)
            : (await searchAnimalsAllFarms(query, ALL_FARMS_LIMIT)).map((animal) => ({
                ...animal,
                hacienda_nombre: animal.hacienda_id ? farmNames.get(animal.hacienda_id) : undefined,
              }));
        if (!isLatest()) return;
        setResults(found as AnimalWithHacienda[]);
        setHighlight(0);
      } catch {
        if (isLatest()) setResults([]);
      } finally {
        if (isLatest()) setSearching(false);
      }
    },
    [farmNames, searches],
  );

  useEffect(() => {
    const onKey = (event: globalThis.KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'k') {
        event.preventDefault();
        if (open) close();
        // Never on top of another dialog (the settings, a confirmation): it would hide it.
        else if (!document.querySelector('[aria-modal="true"]')) setOwnOpen(true);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [open, close]);
  useEscapeLayer(open, close);

  // Every opening starts empty, with the focus in the input.
  useEffect(() => {
    if (!open) return;
    searches.drop();
    setText('');
    setResults([]);
    setSearching(false);
    setHighlight(0);
    const focus = window.setTimeout(() => input.current?.focus(), FOCUS_DELAY_MS);
    return () => window.clearTimeout(focus);
  }, [open, searches]);

  useEffect(
    () => () => {
      if (timer.current !== null) window.clearTimeout(timer.current);
    },
    [],
  );

  const changeText = (value: string) => {
    setText(value);
    if (timer.current !== null) window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => {
      timer.current = null;
      void runSearch(value, scopeRef.current);
    }, DEBOUNCE_MS);
  };

  const changeScope = (next: Scope) => {
    scopeRef.current = next;
    setScope(next);
    if (text.trim()) void runSearch(text, next);
  };

  const choose = (animal: AnimalWithHacienda) => {
    close();
    openFicha(animal.id, { code: animal.code });
  };

  const onInputKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown') {
      event.preventDefault();
      setHighlight((i) => Math.min(i + 1, Math.max(results.length - 1, 0)));
    } else if (event.key === 'ArrowUp') {
      event.preventDefault();
      setHighlight((i) => Math.max(i - 1, 0));
    } else if (event.key === 'Enter') {
      const animal = results[highlight];
      if (animal) choose(animal);
    } else if (event.key === 'Tab') {
      event.preventDefault();
      changeScope(scope === 'farm' ? 'all' : 'farm');
    }
  };

  if (!open) return null;
  const manyFarms = haciendas.length > 1;

  return (
    <div
      className="fixed inset-0 flex justify-center bg-black/50 backdrop-blur-[4px]"
      style={{ zIndex: Z_LAYERS.SEARCH, paddingTop: '15vh' }}
      onClick={(event) => {
        if (event.target === event.currentTarget) close();
      }}
      role="dialog"
      aria-modal="true"
      aria-label="Buscar animal"
    >
      <div
        className="h-fit w-full max-w-[512px] overflow-hidden rounded-xl border shadow-2xl"
        style={{ background: 'var(--bg-card)', borderColor: 'var(--border-color)' }}
      >
        {manyFarms && (
          <div className="flex border-b" style={{ borderColor: 'var(--border-color)' }}>
            {(
              [
                ['farm', ' Esta finca', Home],
                ['all', ' Todas mis fincas', Globe],
              ] as const
            ).map(([value, label, Icon]) => (
              <button
                key={value}
                type="button"
                onClick={() => changeScope(value)}
                className="flex flex-1 items-center justify-center gap-1 py-2 text-sm"
                style={
                  scope === value
                    ? {
                        color: 'var(--accent-text)',
                        borderBottom: '2px solid var(--accent)',
                        background: 'color-mix(in srgb, var(--accent) 8%, transparent)',
                      }
                    : { color: 'var(--text-dim)' }
                }
              >
                <Icon size={14} />
                {label}
              </button>
            ))}
          </div>
        )}
        <div
          className="flex items-center gap-2 border-b px-3 py-2"
          style={{ borderColor: 'var(--border-color)' }}
        >
          <Search size={16} style={{ color: 'var(--text-muted)' }} />
          <input
            ref={input}
            value={text}
            onChange={(event) => changeText(event.target.value)}
            onKeyDown={onInputKey}
            placeholder="Buscar por codigo, nombre, raza, color, chip, lote..."
            className="flex-1 bg-transparent py-1 outline-none"
            style={{ color: 'var(--text-main)' }}
          />
          {text && (
            <button type="button" aria-label="Limpiar" onClick={() => changeText('')}>
              <X size={14} style={{ color: 'var(--text-muted)' }} />
            </button>
          )}
          <kbd className="hidden rounded border px-1 text-[10px] sm:inline">ESC</kbd>
        </div>
        <div className="max-h-[20rem] overflow-y-auto">
          {searching ? (
            <p className="p-4 text-sm" style={{ color: 'var(--text-dim)' }}>
              Buscando...
            </p>
          ) : text && results.length === 0 ? (
            <p className="p-4 text-sm" style={{ color: 'var(--text-dim)' }}>
              {`Sin resultados para "${text}"`}
            </p>
          ) : (
            results.map((animal, index) => {
              const status = animalStatusLabel(animal.status);
              const reason = matchReason(animal, text);
              const otherFarm =
                scope === 'all' &&
                animal.hacienda_id &&
                animal.hacienda_id !== activeHaciendaId &&
                animal.hacienda_nombre;
              return (
                <div
                  key={animal.id}
                  role="option"
                  aria-selected={index === highlight}
                  data-testid="search-result"
                  onClick={() => choose(animal)}
                  onMouseEnter={() => setHighlight(index)}
                  className="flex cursor-pointer items-center gap-3 px-3 py-2"
                  style={index === highlight ? { background: 'var(--bg-card-hover)' } : undefined}
                >
                  <span
                    className="flex h-8 w-8 shrink-0 items-center justify-center rounded"
                    style={{ background: 'color-mix(in srgb, var(--accent) 15%, transparent)' }}
                  >
                    <Beef size={16} style={{ color: 'var(--accent)' }} />
                  </span>
                  <div className="min-w-0 flex-1">
                    <div className="truncate">
                      <b style={{ color: 'var(--accent-text)' }}>{animal.code}</b>
                      {animal.practical_code && animal.practical_code !== animal.code && (
                        <span style={{ color: 'var(--text-dim)' }}> · {animal.practical_code}</span>
                      )}
                      {animal.display_name &&
                        animal.display_name !== animal.code &&
                        animal.display_name !== animal.practical_code && (
                          <span className="ml-2 text-xs" style={{ color: 'var(--text-dim)' }}>
                            {animal.display_name}
                          </span>
                        )}
                    </div>
                    <div className="flex flex-wrap items-center gap-2 text-[10px] uppercase">
                      <span style={{ color: 'var(--text-muted)' }}>
                        {animal.animal_type} · {animal.sex}
                      </span>
                      <b style={{ color: status.color }}>{status.label}</b>
                      {reason && (
                        <span
                          className="rounded px-1 normal-case"
                          style={{ background: 'var(--bg-main)', color: 'var(--text-dim)' }}
                        >
                          {reason}
                        </span>
                      )}
                      {otherFarm && (
                        <span
                          className="rounded px-1 normal-case"
                          style={{ color: 'var(--warning-text)', border: '1px solid var(--warning)' }}
                        >
                          {animal.hacienda_nombre}
                        </span>
                      )}
                    </div>
                  </div>
                  <ArrowRight size={14} style={{ color: 'var(--text-muted)' }} />
                </div>
              );
            })
          )}
        </div>
        {!text && (
          <div
            className="flex flex-wrap gap-3 border-t px-3 py-2 text-xs"
            style={{ borderColor: 'var(--border-color)', color: 'var(--text-muted)' }}
          >
            <span>
              <kbd>↑↓</kbd> navegar
            </span>
            <span>
              <kbd>Enter</kbd> abrir
            </span>
            {manyFarms && (
              <span>
                <kbd>Tab</kbd> {scope === 'all' ? 'esta finca' : 'global'}
              </span>
            )}
            <span>
              <kbd>Esc</kbd> cerrar
            </span>
          </div>
        )}
      </div>
    </div>
  );
}
