import { useEffect, useRef, useState } from 'react';
import { searchAnimals } from '@/core/animals/animalService';
import type { Animal } from '@/core/animals/animalTypes';
import { INPUT_CLASS, LABEL_CLASS } from './formStyles';

interface AnimalSearchFieldProps {
  animalId: string | null;
  animalCode: string | null;
  onPick: (id: string | null, code: string | null) => void;
}

const SEARCH_DELAY_MS = 300;
const CLOSE_DELAY_MS = 200;

/** Links a plan entry to one animal of the farm, found by any of its names. */
export function AnimalSearchField({ animalId, animalCode, onPick }: AnimalSearchFieldProps) {
  const [term, setTerm] = useState('');
  const [hits, setHits] = useState<Animal[]>([]);
  const [open, setOpen] = useState(false);
  const closing = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    const text = term.trim();
    if (text.length < 2) {
      setHits([]);
      return;
    }
    let current = true;
    const timer = setTimeout(() => {
      searchAnimals(text, 8)
        .then((found) => {
          if (!current) return;
          setHits(found);
          setOpen(found.length > 0);
        })
        .catch(() => current && setHits([]));
    }, SEARCH_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [term]);

  useEffect(
    () => () => {
      if (closing.current) clearTimeout(closing.current);
    },
    [],
  );

  return (
    <div>
      <label className={LABEL_CLASS} htmlFor="plan-animal">
        Animal (opcional)
      </label>
      {animalId ? (
        <div className="flex items-center justify-between rounded-lg border border-edge px-3 py-2 text-sm">
          <span className="font-mono">#{animalCode}</span>
          <button type="button" className="text-xs text-semantic-danger" onClick={() => onPick(null, null)}>
            Quitar
          </button>
        </div>
      ) : (
        <div className="relative">
          <input
            id="plan-animal"
            className={INPUT_CLASS}
            value={term}
            autoComplete="off"
            onChange={(e) => setTerm(e.target.value)}
            onFocus={() => hits.length > 0 && setOpen(true)}
            onBlur={() => {
              closing.current = setTimeout(() => setOpen(false), CLOSE_DELAY_MS);
            }}
          />
          {open && hits.length > 0 && (
            <ul className="absolute z-10 mt-1 max-h-56 w-full overflow-y-auto rounded-lg border border-edge bg-surface-card shadow-lg">
              {hits.map((animal) => (
                <li key={animal.id}>
                  <button
                    type="button"
                    className="w-full px-3 py-2 text-left text-sm hover:bg-surface-hover"
                    onMouseDown={(e) => e.preventDefault()}
                    onClick={() => {
                      onPick(animal.id, animal.code);
                      setTerm('');
                      setHits([]);
                      setOpen(false);
                    }}
                  >
                    <span className="font-mono">{animal.code}</span>
                    {animal.display_name && animal.display_name !== animal.code && (
                      <span className="ml-2 text-content-dim">{animal.display_name}</span>
                    )}
                    {animal.breed && <span className="ml-2 text-xs text-content-muted">{animal.breed}</span>}
                    {animal.color_markings && (
                      <span className="ml-1 text-xs text-content-muted">· {animal.color_markings}</span>
                    )}
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
      <p className="mt-1 text-xs text-content-muted">
        Vincula el tratamiento a un animal especifico, o dejalo vacio para aplicar por lote
      </p>
    </div>
  );
}
