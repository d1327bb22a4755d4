import { failureText } from '@/ui/notices/failureText';
import { useEffect, useId, useState } from 'react';
import { Trash2 } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import type { HaciendaDeletePreview } from '../haciendaTypes';
import { HACIENDA_DATA_LABELS } from './haciendaDataLabels';
import { TypedNameField } from './TypedNameField';
import { formatCount, labelOf, matchesTypedName, previewEntries, previewTotal } from './trashRules';

interface Props {
  haciendaId: string;
  nombre: string;
  previewFn: (id: string) => Promise<HaciendaDeletePreview>;
  onConfirm: () => Promise<void>;
  onCancel: () => void;
}

/** Counts what a farm's deletion moves to the trash and asks for the farm's name before it. */
export function HaciendaDeleteDialog({ haciendaId, nombre, previewFn, onConfirm, onCancel }: Props) {
  const titleId = useId();
  const [preview, setPreview] = useState<HaciendaDeletePreview | null>(null);
  const [loading, setLoading] = useState(true);
  const [previewError, setPreviewError] = useState<string | null>(null);
  const [typed, setTyped] = useState('');
  const [deleting, setDeleting] = useState(false);
  const [actionError, setActionError] = useState<string | null>(null);

  useEffect(() => {
    // A later request, or closing the dialog, drops what an earlier one brings back.
    let current = true;
    setLoading(true);
    setPreviewError(null);
    previewFn(haciendaId).then(
      (result) => {
        if (!current) return;
        setPreview(result);
        setLoading(false);
      },
      (error: unknown) => {
        if (!current) return;
        setPreview(null);
        setPreviewError(failureText(error, 'Error al cargar el preview'));
        setLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [haciendaId, previewFn]);

  const total = previewTotal(preview);
  const canDelete = matchesTypedName(typed, nombre) && !loading && !deleting;

  const confirm = async () => {
    if (!canDelete) return;
    setActionError(null);
    setDeleting(true);
    try {
      await onConfirm();
    } catch (error) {
      setActionError(failureText(error, 'Error al eliminar'));
      setDeleting(false);
    }
  };

  return (
    <Modal
      isOpen
      layer="CONFIRM"
      size="md"
      labelledBy={titleId}
      onClose={() => {
        if (!deleting) onCancel();
      }}
    >
      <div className="glass-card-static max-h-[85vh] space-y-4 overflow-y-auto p-6">
        <h2 id={titleId} className="flex items-center gap-2 text-lg font-bold text-content">
          <Trash2 size={18} className="text-semantic-danger" aria-hidden="true" /> Mover hacienda a la
          papelera
        </h2>
        <p className="text-sm text-content-dim">
          &quot;{nombre}&quot; y todos sus datos se moverán a la papelera por 30 días. Podrás restaurarla
          desde Ajustes → Perfil de Hacienda.
        </p>
        <p className="text-sm font-semibold text-content">
          {loading
            ? 'Calculando datos a mover a la papelera...'
            : total > 0
              ? 'Se moverá a la papelera:'
              : 'Esta hacienda no tiene datos asociados.'}
        </p>
        {previewError && (
          <p role="alert" className="text-sm text-semantic-danger">
            {previewError}
          </p>
        )}
        {!loading && total > 0 && (
          <table className="w-full text-sm">
            <tbody>
              {previewEntries(preview).map(([table, count]) => (
                <tr key={table} className="border-b border-edge">
                  <td className="py-1 text-content-dim">{labelOf(HACIENDA_DATA_LABELS, table)}</td>
                  <td className="py-1 text-right font-mono text-content">{formatCount(count)}</td>
                </tr>
              ))}
              <tr>
                <td className="py-1 font-semibold text-content">Total de filas</td>
                <td className="py-1 text-right font-mono font-semibold text-content">{formatCount(total)}</td>
              </tr>
            </tbody>
          </table>
        )}
        <div className="space-y-1 text-sm text-content-dim">
          <p>
            ✓ <strong>Reversible durante 30 días.</strong> Puedes restaurarla desde Ajustes → Perfil de
            Hacienda → Papelera.
          </p>
          <p>
            ✓ Tus <strong>otras haciendas no se verán afectadas</strong>.
          </p>
        </div>
        <TypedNameField
          nombre={nombre}
          value={typed}
          onChange={setTyped}
          matchTone="success"
          disabled={deleting}
        />
        {actionError && (
          <p role="alert" className="text-sm text-semantic-danger">
            {actionError}
          </p>
        )}
        <div className="flex justify-end gap-2">
          <button type="button" className="btn btn-ghost" disabled={deleting} onClick={onCancel}>
            Cancelar
          </button>
          <button
            type="button"
            className="btn btn-danger"
            disabled={!canDelete}
            onClick={() => void confirm()}
          >
            {deleting ? 'Moviendo a la papelera...' : 'Sí, mover a la papelera'}
          </button>
        </div>
      </div>
    </Modal>
  );
}
