import { useEffect, useState, type FormEvent } from 'react';
import { X } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import { DOCUMENT_COLORS, DOCUMENT_SHELF_ICONS, shelfIcon } from '../services/documentCatalog';
import type { DocumentShelf } from '../services/documentTypes';

const INPUT = 'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content';

const startFields = (shelf: DocumentShelf | null) => ({
  label: shelf?.label ?? '',
  description: shelf?.description ?? '',
  color: shelf?.color ?? DOCUMENT_COLORS[0],
  icon: shelf?.icon ?? 'folder',
});

/** The dialog of a new or edited shelf of the archive. */
export function DocumentShelfForm({
  isOpen,
  shelf,
  saving,
  onClose,
  onSave,
}: {
  isOpen: boolean;
  shelf: DocumentShelf | null;
  saving: boolean;
  onClose: () => void;
  onSave: (shelf: DocumentShelf) => void;
}) {
  const [fields, setFields] = useState(() => startFields(shelf));
  useEffect(() => {
    if (isOpen) setFields(startFields(shelf));
  }, [isOpen, shelf]);
  const Preview = shelfIcon(fields.icon);
  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (!fields.label.trim()) return;
    onSave({ ...(shelf ?? {}), ...fields });
  };
  return (
    <Modal isOpen={isOpen} onClose={onClose} size="lg" labelledBy="document-shelf-title">
      <form onSubmit={submit} className="glass-card-static space-y-4 p-6">
        <div className="flex items-center justify-between">
          <h2 id="document-shelf-title" className="text-lg font-bold text-content">
            {shelf ? 'Editar Estante' : 'Nuevo Estante'}
          </h2>
          <button type="button" aria-label="Cerrar" onClick={onClose} className="text-content-dim">
            <X size={18} />
          </button>
        </div>
        <label className="block text-sm text-content-dim">
          Nombre del Estante *
          <input
            className={INPUT}
            required
            placeholder="Ej: Legal, Sanitario, Seguros..."
            value={fields.label}
            onChange={(e) => setFields((f) => ({ ...f, label: e.target.value }))}
          />
        </label>
        <label className="block text-sm text-content-dim">
          Descripción (opcional)
          <input
            className={INPUT}
            placeholder="Breve descripción..."
            value={fields.description}
            onChange={(e) => setFields((f) => ({ ...f, description: e.target.value }))}
          />
        </label>
        <fieldset className="rounded-lg border border-edge p-3">
          <legend className="px-1 text-sm font-semibold text-content">Personalizar</legend>
          <p className="text-sm text-content-dim">Color</p>
          <div className="mt-1 flex flex-wrap gap-2">
            {DOCUMENT_COLORS.map((color) => (
              <button
                key={color}
                type="button"
                aria-label={color}
                aria-pressed={fields.color === color}
                onClick={() => setFields((f) => ({ ...f, color }))}
                className={`h-7 w-7 rounded-full ${fields.color === color ? 'ring-2 ring-content ring-offset-2' : ''}`}
                style={{ background: color }}
              />
            ))}
          </div>
          <p className="mt-2 text-sm text-content-dim">Icono</p>
          <div className="mt-1 flex flex-wrap gap-2">
            {DOCUMENT_SHELF_ICONS.map(({ id, icon: Icon }) => (
              <button
                key={id}
                type="button"
                aria-label={id}
                aria-pressed={fields.icon === id}
                onClick={() => setFields((f) => ({ ...f, icon: id }))}
                className={`rounded-lg border p-2 ${fields.icon === id ? 'border-accent bg-accent/15 text-content' : 'border-edge text-content-dim'}`}
              >
                <Icon size={16} />
              </button>
            ))}
          </div>
        </fieldset>
        <div className="flex items-center gap-3 rounded-lg border border-edge p-3">
          <span
            className="flex h-10 w-10 items-center justify-center rounded-lg text-white"
            style={{ background: fields.color }}
          >
            <Preview size={18} />
          </span>
          <span>
            <span className="block font-semibold text-content">{fields.label || 'Nombre del estante'}</span>
            <span className="block text-xs text-content-dim">{fields.description || 'Vista previa'}</span>
          </span>
        </div>
        <div className="flex justify-end gap-2">
          <button type="button" onClick={onClose} className="rounded-lg px-4 py-2 text-sm text-content-dim">
            Cancelar
          </button>
          <button
            type="submit"
            disabled={saving || !fields.label.trim()}
            className="rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white disabled:opacity-50"
          >
            Guardar
          </button>
        </div>
      </form>
    </Modal>
  );
}
