import { useState } from 'react';
import { mergeAnimals, searchAnimals } from '@/core/animals/animalService';
import type { Animal } from '@/core/animals/animalTypes';
import { formatFichaDate } from '../formatFichaDate';
import { BUTTON, INPUT, PRIMARY } from '../fichaUi';
import { failureText } from '@/ui/notices/failureText';

const nameOf = (a: Animal) => a.display_name || a.code;

/** Folds a duplicate record of the same animal into the open one. */
export function MergePanel({ kept, onMerged }: { kept: Animal; onMerged: () => void }) {
  const [text, setText] = useState('');
  const [hits, setHits] = useState<Animal[]>([]);
  const [searching, setSearching] = useState(false);
  const [chosen, setChosen] = useState<Animal | null>(null);
  const [merging, setMerging] = useState(false);
  const [error, setError] = useState('');
  const [done, setDone] = useState(false);

  const search = async () => {
    if (!text.trim() || searching) return;
    setSearching(true);
    try {
      setHits((await searchAnimals(text.trim(), 10)).filter((a) => a.id !== kept.id));
    } catch {
      setHits([]);
    } finally {
      setSearching(false);
    }
  };

  const merge = async () => {
    if (!chosen) return;
    setMerging(true);
    setError('');
    try {
      await mergeAnimals(kept.id, chosen.id);
      setDone(true);
      setChosen(null);
      setHits([]);
      onMerged();
    } catch (e) {
      setError(failureText(e, 'Error al fusionar. Vuelve a intentarlo.'));
    } finally {
      setMerging(false);
    }
  };

  if (done) {
    return (
      <section className="rounded-xl border border-semantic-success/40 p-3 text-sm">
        <p className="font-semibold text-semantic-success">Animales fusionados correctamente</p>
        <p>Todos los eventos y registros fueron transferidos a este animal.</p>
      </section>
    );
  }

  if (chosen) {
    return (
      <section
        className="space-y-2 rounded-xl border border-semantic-warning/40 p-3 text-sm"
        data-testid="merge-confirm"
      >
        <h4 className="font-semibold">Confirmar fusión</h4>
        <p>
          Se transferirán{' '}
          <strong>
            todos los eventos, tratamientos, ciclos reproductivos, destetes, lactancias y pesajes
          </strong>{' '}
          de {nameOf(chosen)} hacia {nameOf(kept)}.
        </p>
        <p className="text-semantic-danger">Esta acción no se puede deshacer.</p>
        {error && (
          <p role="alert" className="text-semantic-danger">
            {error}
          </p>
        )}
        <div className="flex justify-end gap-2">
          <button type="button" className={BUTTON} onClick={() => setChosen(null)}>
            Cancelar
          </button>
          <button type="button" className={PRIMARY} disabled={merging} onClick={() => void merge()}>
            {merging ? 'Fusionando...' : 'Fusionar'}
          </button>
        </div>
      </section>
    );
  }

  return (
    <section className="space-y-2 rounded-xl border border-edge p-3 text-sm" data-testid="merge-panel">
      <h4 className="font-semibold">Fusionar Duplicado</h4>
      <p className="text-content-dim">
        Busca el animal duplicado. Sus registros se transferirán a este animal.
      </p>
      <div className="flex gap-2">
        <input
          className={INPUT}
          placeholder="Código o nombre del duplicado"
          value={text}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') void search();
          }}
        />
        <button
          type="button"
          className={BUTTON}
          disabled={searching || !text.trim()}
          onClick={() => void search()}
        >
          Buscar
        </button>
      </div>
      {hits.length > 0 ? (
        <ul className="max-h-48 divide-y divide-edge overflow-y-auto rounded-lg border border-edge">
          {hits.map((a) => (
            <li key={a.id}>
              <button
                type="button"
                className="w-full px-3 py-2 text-left hover:bg-surface-hover"
                onClick={() => setChosen(a)}
              >
                <span className="block font-medium">{nameOf(a)}</span>
                <span className="text-xs text-content-dim">
                  {[a.code, a.sex, a.status].join(' · ')}
                  {a.birth_date ? ` · ${formatFichaDate(a.birth_date)}` : ''}
                </span>
              </button>
            </li>
          ))}
        </ul>
      ) : (
        text.trim() && !searching && <p className="text-content-dim">Sin resultados</p>
      )}
    </section>
  );
}
