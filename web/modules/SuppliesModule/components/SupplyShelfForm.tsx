import { useEffect, useState, type FormEvent } from 'react';
import { X } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import { ToastContainer, useToast } from '@/ui/notices';
import {
  SUPPLY_IMAGES,
  SUPPLY_SHELF_COLORS,
  SUPPLY_SHELF_ICONS,
  resolveShelfColor,
} from '../services/supplyCatalog';
import type { SupplyShelf, SupplyShelfInput } from '../services/supplyTypes';

interface Props {
  isOpen: boolean;
  shelf: SupplyShelf | null;
  onClose: () => void;
  onSave: (shelf: SupplyShelfInput) => Promise<void>;
}

const INPUT = 'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content';

const startFields = (shelf: SupplyShelf | null) => ({
  label: shelf?.label ?? '',
  icon: shelf?.icon ?? 'medicine_icon',
  color: shelf?.color ?? '#2C3E7A',
  description: shelf?.description ?? '',
});

/** The dialog of a new or edited shelf. */
export function SupplyShelfForm({ isOpen, shelf, onClose, onSave }: Props) {
  const toast = useToast();
  const [fields, setFields] = useState(() => startFields(shelf));
  const [saving, setSaving] = useState(false);
  useEffect(() => {
    if (isOpen) setFields(startFields(shelf));
  }, [isOpen, shelf]);
  const chosen = resolveShelfColor(fields.color);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setSaving(true);
    try {
      await onSave(shelf ? { ...shelf, ...fields } : fields);
    } catch (error) {
      console.error(error);
      toast.error('Error al guardar la estantería');
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal isOpen={isOpen} onClose={onClose} size="lg" labelledBy="supply-shelf-title">
      <form onSubmit={submit} className="glass-card-static space-y-4 p-6">
        <div className="flex items-center justify-between">
          <h2 id="supply-shelf-title" className="text-lg font-bold text-content">
            {shelf ? 'Editar Estantería' : 'Nueva Sección'}
          </h2>
          <button type="button" aria-label="Cerrar" onClick={onClose} className="text-content-dim">
            <X size={18} />
          </button>
        </div>
        <label className="block text-sm text-content-dim">
          Nombre de la Sección
          <input
            className={INPUT}
            required
            placeholder="Ej. Combustibles"
            value={fields.label}
            onChange={(e) => setFields((f) => ({ ...f, label: e.target.value }))}
          />
        </label>
        <fieldset>
          <legend className="mb-1 text-sm text-content-dim">Seleccionar Icono</legend>
          <div className="grid grid-cols-3 gap-2">
            {SUPPLY_SHELF_ICONS.map((icon) => (
              <button
                key={icon.id}
                type="button"
                aria-pressed={fields.icon === icon.id}
                onClick={() => setFields((f) => ({ ...f, icon: icon.id }))}
                className={`flex items-center gap-2 rounded-lg border p-2 text-sm ${
                  fields.icon === icon.id
                    ? 'border-accent bg-accent/15 text-content'
                    : 'border-edge text-content-dim'
                }`}
              >
                <span className={`flex h-7 w-7 items-center justify-center rounded-full ${chosen.swatch}`}>
                  <img src={SUPPLY_IMAGES[icon.id]} alt="" className="h-5 w-5" />
                </span>
                {icon.label}
              </button>
            ))}
          </div>
        </fieldset>
        <fieldset>
          <legend className="mb-1 text-sm text-content-dim">Color de Sección</legend>
          <div className="flex gap-2">
            {SUPPLY_SHELF_COLORS.map((color) => (
              <button
                key={color.id}
                type="button"
                title={color.label}
                aria-label={color.label}
                aria-pressed={chosen.id === color.id}
                onClick={() => setFields((f) => ({ ...f, color: color.hex }))}
                className={`h-8 w-8 rounded-full ${color.swatch} ${chosen.id === color.id ? 'ring-2 ring-content ring-offset-2' : ''}`}
              />
            ))}
          </div>
        </fieldset>
        <label className="block text-sm text-content-dim">
          Descripción (Opcional)
          <textarea
            rows={2}
            className={INPUT}
            placeholder="Detalles de lo que se guarda aquí..."
            value={fields.description}
            onChange={(e) => setFields((f) => ({ ...f, description: e.target.value }))}
          />
        </label>
        <div className="flex justify-end gap-2">
          <button type="button" onClick={onClose} className="rounded-lg px-4 py-2 text-sm text-content-dim">
            Cancelar
          </button>
          <button
            type="submit"
            disabled={saving}
            className="rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white disabled:opacity-50"
          >
            {saving ? 'Guardando...' : 'Guardar Sección'}
          </button>
        </div>
      </form>
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </Modal>
  );
}
