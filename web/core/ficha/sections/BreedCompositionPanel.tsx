import { useEffect, useState } from 'react';
import { Plus, Trash2 } from 'lucide-react';
import {
  breedColor,
  checkBreedRows,
  formatBreedPercent,
  type BreedRowDraft,
  type BreedShare,
} from '../breedComposition';
import { loadBreedComposition, saveBreedComposition } from '../breedService';
import { BUTTON, INPUT, PRIMARY } from '../fichaUi';

/** The animal's exact breed shares, which add up to 100 %. */
export function BreedCompositionPanel({ animalId, onSaved }: { animalId: string; onSaved: () => void }) {
  const [shares, setShares] = useState<BreedShare[] | null>(null);
  const [rows, setRows] = useState<BreedRowDraft[] | null>(null);
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    let current = true;
    void loadBreedComposition(animalId).then((loaded) => current && setShares(loaded));
    return () => {
      current = false;
    };
  }, [animalId]);

  if (!shares) return null;

  const startEditing = () => {
    setError('');
    setRows(
      shares.length
        ? shares.map((s) => ({ breed_name: s.breed_name, percentage: formatBreedPercent(s.percentage) }))
        : [{ breed_name: '', percentage: '100' }],
    );
  };

  const save = async () => {
    if (!rows) return;
    const checked = checkBreedRows(rows);
    if (!checked.ok) {
      setError(checked.error);
      return;
    }
    setSaving(true);
    try {
      await saveBreedComposition(animalId, checked.rows);
      setShares(await loadBreedComposition(animalId));
      setRows(null);
      onSaved();
    } catch (e) {
      setError((e as { message?: string })?.message || 'Error guardando');
    } finally {
      setSaving(false);
    }
  };

  return (
    <section className="rounded-xl border border-edge p-3" data-testid="breed-composition">
      <div className="mb-2 flex items-center justify-between">
        <h4 className="font-semibold">Composicion Racial</h4>
        {!rows && (
          <button type="button" className={BUTTON} onClick={startEditing}>
            {shares.length ? 'Editar' : 'Definir'}
          </button>
        )}
      </div>
      {rows ? (
        <div className="space-y-2">
          {error && (
            <p role="alert" className="text-sm text-semantic-danger">
              {error}
            </p>
          )}
          {rows.map((row, i) => (
            <div key={i} className="flex items-center gap-2">
              <input
                className={INPUT}
                placeholder="Raza (ej: Holstein)"
                aria-label={`Raza ${i + 1}`}
                value={row.breed_name}
                onChange={(e) =>
                  setRows(rows.map((r, j) => (j === i ? { ...r, breed_name: e.target.value } : r)))
                }
              />
              <input
                className={`${INPUT} w-28`}
                type="number"
                step={0.0001}
                min={0}
                max={100}
                aria-label={`Porcentaje ${i + 1}`}
                value={row.percentage}
                onChange={(e) =>
                  setRows(rows.map((r, j) => (j === i ? { ...r, percentage: e.target.value } : r)))
                }
              />
              <span>%</span>
              {rows.length > 1 && (
                <button
                  type="button"
                  aria-label="Quitar raza"
                  className="p-1 text-content-dim"
                  onClick={() => setRows(rows.filter((_, j) => j !== i))}
                >
                  <Trash2 size={16} />
                </button>
              )}
            </div>
          ))}
          <div className="flex justify-between">
            <button
              type="button"
              className={BUTTON}
              onClick={() => setRows([...rows, { breed_name: '', percentage: '' }])}
            >
              <Plus size={14} className="mr-1 inline" />
              Agregar raza
            </button>
            <div className="flex gap-2">
              <button type="button" className={BUTTON} onClick={() => setRows(null)}>
                Cancelar
              </button>
              <button type="button" className={PRIMARY} disabled={saving} onClick={() => void save()}>
                {saving ? 'Guardando...' : 'Guardar'}
              </button>
            </div>
          </div>
        </div>
      ) : shares.length ? (
        <>
          <div className="flex h-3 w-full overflow-hidden rounded-full">
            {shares.map((s, i) => (
              <div
                key={i}
                title={`${s.breed_name}: ${formatBreedPercent(s.percentage)}%`}
                style={{
                  width: `${s.percentage}%`,
                  minWidth: s.percentage > 0 ? 4 : 0,
                  background: breedColor(i),
                }}
              />
            ))}
          </div>
          <ul className="mt-2 space-y-1 text-sm">
            {shares.map((s, i) => (
              <li key={i} className="flex items-center gap-2">
                <span className="h-2.5 w-2.5 rounded-full" style={{ background: breedColor(i) }} />
                <span className="min-w-0 break-words">{s.breed_name}</span>
                <span className="text-content-dim">{formatBreedPercent(s.percentage)}%</span>
                {s.source === 'manual' && <span className="text-xs text-content-muted">manual</span>}
              </li>
            ))}
          </ul>
        </>
      ) : (
        <p className="text-sm text-content-dim">Sin composicion racial definida</p>
      )}
    </section>
  );
}
