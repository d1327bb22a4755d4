import { useId, useState } from 'react';
import { AlertTriangle, X } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import type { HaciendaTrashItem } from '../haciendaTypes';
import { TypedNameField } from './TypedNameField';
import { matchesTypedName } from './trashRules';

interface Props {
  item: HaciendaTrashItem;
  busy: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

/** The last word before a farm in the trash is removed for good. */
export function HaciendaPurgeDialog({ item, busy, onConfirm, onCancel }: Props) {
  const titleId = useId();
  const [typed, setTyped] = useState('');
  const cancel = () => {
    if (!busy) onCancel();
  };
  const enabled = matchesTypedName(typed, item.nombre) && !busy;

  return (
    <Modal isOpen layer="CONFIRM" size="md" labelledBy={titleId} onClose={cancel}>
      <div className="glass-card-static relative space-y-4 p-6">
        <button
          type="button"
          className="absolute right-3 top-3 rounded p-1 text-content-dim hover:bg-white/10"
          aria-label="Cerrar"
          onClick={cancel}
        >
          <X size={16} aria-hidden="true" />
        </button>
        <h2 id={titleId} className="text-lg font-bold text-content">
          Borrar permanentemente
        </h2>
        <p className="text-sm text-content-dim">
          Vas a borrar &quot;{item.nombre}&quot; de forma{' '}
          <span className="font-semibold text-semantic-danger">definitiva e irreversible</span>.
        </p>
        <div className="rounded-lg border border-semantic-danger/40 bg-semantic-danger/10 p-3 text-sm">
          <p className="mb-1 flex items-center gap-2 font-semibold text-semantic-danger">
            <AlertTriangle size={16} aria-hidden="true" /> No podrás restaurar esta hacienda.
          </p>
          <ul className="list-disc space-y-1 pl-5 text-content-dim">
            <li>Todos los datos asociados se eliminarán físicamente de la base de datos.</li>
            <li>
              Esta acción <strong>no está cubierta</strong> por el periodo de 30 días.
            </li>
            <li>
              Si no estás completamente seguro, cierra este diálogo y usa <em>Restaurar</em>.
            </li>
          </ul>
        </div>
        <TypedNameField
          nombre={item.nombre}
          value={typed}
          onChange={setTyped}
          matchTone="danger"
          disabled={busy}
        />
        <div className="flex justify-end gap-2">
          <button type="button" className="btn btn-ghost" disabled={busy} onClick={cancel}>
            Cancelar
          </button>
          <button type="button" className="btn btn-danger" disabled={!enabled} onClick={onConfirm}>
            {busy ? 'Borrando...' : 'Sí, borrar permanentemente'}
          </button>
        </div>
      </div>
    </Modal>
  );
}
