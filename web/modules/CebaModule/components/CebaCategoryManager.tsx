import { useState } from 'react';
import { Trash2 } from 'lucide-react';
import { useCebaCategories } from '../services/useCebaCategories';
import type { CebaAnimalType } from '../services/cebaTypes';
import { CebaDialog, INPUT } from './CebaDialog';

interface Props {
  initialType?: CebaAnimalType;
  onClose: () => void;
}

const TYPE_LABEL: Record<CebaAnimalType, string> = { vacuno: 'Vacuno', bufalo: 'Búfalo' };

/** Adds, deletes and restores the farm's categories of each animal type. */
export function CebaCategoryManager({ initialType = 'vacuno', onClose }: Props) {
  const { getFor, addCategory, removeCategory, resetType, error } = useCebaCategories();
  const [type, setType] = useState<CebaAnimalType>(initialType);
  const [name, setName] = useState('');
  const [message, setMessage] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const list = getFor(type);

  const run = async (action: () => Promise<void>) => {
    setBusy(true);
    try {
      await action();
    } finally {
      setBusy(false);
    }
  };

  const add = () =>
    run(async () => {
      if (!name.trim()) {
        setMessage('Nombre vacío');
        return;
      }
      const slug = await addCategory(type, name);
      if (slug) setName('');
      else setMessage('No se pudo agregar (¿duplicada o sin permisos?)');
    });

  return (
    <CebaDialog
      id="ceba-category-manager"
      title="Gestionar Categorías"
      subtitle="Personaliza las categorías por tipo de animal"
      size="md"
      onClose={onClose}
    >
      <div className="mb-3 flex gap-2">
        {(['vacuno', 'bufalo'] as const).map((t) => (
          <button
            key={t}
            type="button"
            aria-pressed={type === t}
            className={`btn ${type === t ? 'btn-primary' : 'btn-ghost'}`}
            onClick={() => {
              setType(t);
              setMessage(null);
            }}
          >
            {TYPE_LABEL[t]}
          </button>
        ))}
      </div>
      <ul className="mb-3 space-y-1">
        {list.map((c) => (
          <li
            key={c.id}
            className="flex items-center justify-between rounded-md border border-edge px-3 py-1 text-sm"
          >
            <span>{c.label}</span>
            <button
              type="button"
              aria-label={`Eliminar ${c.label}`}
              title={list.length <= 1 ? 'Debe quedar al menos una' : 'Eliminar'}
              disabled={busy || list.length <= 1}
              onClick={() => void run(() => removeCategory(type, c.id))}
            >
              <Trash2 size={14} />
            </button>
          </li>
        ))}
      </ul>
      <div className="mb-2 flex gap-2">
        <input
          className={INPUT}
          placeholder={`Nueva categoría (${TYPE_LABEL[type]})`}
          value={name}
          onChange={(e) => {
            setName(e.target.value);
            setMessage(null);
          }}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              void add();
            }
          }}
        />
        <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void add()}>
          Agregar
        </button>
      </div>
      {(message ?? error) && (
        <p role="status" className="mb-2 text-xs text-semantic-danger">
          {message ?? error}
        </p>
      )}
      <p className="mb-3 text-xs text-content-muted">
        Los cambios se sincronizan con la hacienda y aplican a todo el equipo. Los animales ya registrados
        conservan su categoría actual.
      </p>
      <div className="flex justify-between">
        <button
          type="button"
          className="btn btn-ghost"
          disabled={busy}
          onClick={() => void run(() => resetType(type))}
        >
          Restaurar predeterminadas
        </button>
        <button type="button" className="btn btn-primary" onClick={onClose}>
          Cerrar
        </button>
      </div>
    </CebaDialog>
  );
}
