import { useState, type FormEvent } from 'react';
import type { CebaLote, CebaLoteInput } from '../services/cebaTypes';
import { CebaDialog, INPUT, LABEL } from './CebaDialog';

interface Props {
  lote?: CebaLote | null;
  onClose: () => void;
  onSave: (lote: CebaLoteInput) => Promise<void>;
}

/** Creates or edits a fattening lot. */
export function CebaLoteForm({ lote, onClose, onSave }: Props) {
  const [name, setName] = useState(lote?.name ?? '');
  const [owner, setOwner] = useState(lote?.owner ?? '');
  const [description, setDescription] = useState(lote?.description ?? '');
  const [target, setTarget] = useState(lote?.target_weight_kg != null ? String(lote.target_weight_kg) : '');
  const [active, setActive] = useState(lote?.is_active ?? true);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (!name.trim()) {
      window.alert('El nombre del lote es requerido');
      return;
    }
    const targetText = target.trim();
    let targetWeight: number | null = null;
    if (targetText) {
      targetWeight = Number(targetText);
      if (!Number.isFinite(targetWeight) || targetWeight <= 0) {
        window.alert('El peso objetivo debe ser un número mayor que cero');
        return;
      }
    }
    await onSave({
      ...(lote?.id ? { id: lote.id } : {}),
      name: name.trim(),
      owner: owner.trim() || null,
      description: description.trim() || null,
      is_active: active,
      target_weight_kg: targetWeight,
    });
  };

  return (
    <CebaDialog id="ceba-lote-form" title={lote ? 'Editar Lote' : 'Nuevo Lote'} size="md" onClose={onClose}>
      <form onSubmit={(e) => void submit(e)} className="space-y-3">
        <label className={LABEL}>
          Nombre del Lote *
          <input
            className={INPUT}
            required
            placeholder="Ej: Potrero Norte, Corral 1..."
            value={name}
            onChange={(e) => setName(e.target.value)}
          />
        </label>
        <label className={LABEL}>
          Propietario / Responsable
          <input
            className={INPUT}
            placeholder="Nombre del dueño o encargado..."
            value={owner}
            onChange={(e) => setOwner(e.target.value)}
          />
        </label>
        <label className={LABEL}>
          Descripción
          <textarea
            rows={2}
            className={INPUT}
            placeholder="Notas adicionales..."
            value={description}
            onChange={(e) => setDescription(e.target.value)}
          />
        </label>
        <label className={LABEL}>
          Peso objetivo de venta (kg) — opcional
          <input
            type="number"
            min={1}
            step={0.1}
            className={INPUT}
            placeholder="Ej: 450"
            value={target}
            onChange={(e) => setTarget(e.target.value)}
          />
          <span className="mt-1 block text-[11px]">
            Habilita columnas &quot;Días a objetivo&quot; y &quot;Fecha estimada de venta&quot; en los
            reportes de ceba.
          </span>
        </label>
        <label className="flex items-center gap-2 text-sm">
          <input type="checkbox" checked={active} onChange={(e) => setActive(e.target.checked)} />
          Lote activo
        </label>
        <div className="flex justify-end gap-2">
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Cancelar
          </button>
          <button type="submit" className="btn btn-primary">
            {lote ? 'Guardar Cambios' : 'Crear Lote'}
          </button>
        </div>
      </form>
    </CebaDialog>
  );
}
