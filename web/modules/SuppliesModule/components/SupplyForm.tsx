import { useEffect, useState, type FormEvent } from 'react';
import { failureText } from '@/ui/notices/failureText';
import { X } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import { ToastContainer, useToast } from '@/ui/notices';
import { SUPPLY_UNITS } from '../services/supplyCatalog';
import type { Supply, SupplyInput, SupplyShelf } from '../services/supplyTypes';

interface Props {
  isOpen: boolean;
  item: Supply | null;
  shelves: SupplyShelf[];
  onClose: () => void;
  onSave: (item: SupplyInput, isNew: boolean) => Promise<void>;
}

interface Fields {
  name: string;
  shelf_id: string;
  unit: string;
  quantity: number;
  min_stock: number;
  description: string;
}

const INPUT = 'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content';
const wholeNumber = (text: string) => {
  const n = parseInt(text, 10);
  return Number.isNaN(n) ? 0 : n;
};

function startFields(item: Supply | null, shelves: SupplyShelf[]): Fields {
  return {
    name: item?.name ?? '',
    shelf_id: item?.shelf_id || shelves[0]?.id || '',
    unit: item?.unit ?? 'Unidad',
    quantity: item ? Number(item.quantity) || 0 : 0,
    min_stock: item ? Number(item.min_stock) || 0 : 5,
    description: item?.description ?? '',
  };
}

/** The dialog of a new or edited item. */
export function SupplyForm({ isOpen, item, shelves, onClose, onSave }: Props) {
  const toast = useToast();
  const [fields, setFields] = useState<Fields>(() => startFields(item, shelves));
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    if (isOpen) setFields(startFields(item, shelves));
    // Only a new opening starts the fields again; a later shelf list is handled below.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [isOpen, item]);

  useEffect(() => {
    if (!fields.shelf_id && shelves.length > 0) setFields((f) => ({ ...f, shelf_id: shelves[0].id }));
  }, [shelves, fields.shelf_id]);

  const set = <K extends keyof Fields>(key: K, value: Fields[K]) =>
    setFields((f) => ({ ...f, [key]: value }));

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    const shelf = shelves.find((s) => s.id === fields.shelf_id);
    const saved: SupplyInput = item
      ? { ...item, ...fields, icon_type: shelf?.icon || item.icon_type || 'tool_icon' }
      : { ...fields, category: 'Other', icon_type: shelf?.icon || 'tool_icon' };
    setSaving(true);
    try {
      await onSave(saved, !item);
    } catch (error) {
      console.error(error);
      toast.error(
        `Error al guardar el insumo: ${failureText(error, 'revisa tu conexión e inténtalo de nuevo.')}`,
      );
    } finally {
      setSaving(false);
    }
  };

  const title = item ? 'Editar Producto' : 'Nuevo Producto';
  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      size="lg"
      closeOnBackdrop={false}
      closeOnEsc={false}
      labelledBy="supply-form-title"
    >
      <form onSubmit={submit} className="glass-card-static space-y-4 p-6">
        <div className="flex items-center justify-between">
          <h2 id="supply-form-title" className="text-lg font-bold text-content">
            {title}
          </h2>
          <button type="button" aria-label="Cerrar" onClick={onClose} className="text-content-dim">
            <X size={18} />
          </button>
        </div>
        <label className="block text-sm text-content-dim">
          Nombre del Producto
          <input
            className={INPUT}
            required
            placeholder="Ej. Oxitetraciclina"
            value={fields.name}
            onChange={(e) => set('name', e.target.value)}
          />
        </label>
        <label className="block text-sm text-content-dim">
          Sección / Estante
          <select className={INPUT} value={fields.shelf_id} onChange={(e) => set('shelf_id', e.target.value)}>
            {shelves.length === 0 && <option value="">Crear una sección primero...</option>}
            {shelves.map((s) => (
              <option key={s.id} value={s.id}>
                {s.label}
              </option>
            ))}
          </select>
        </label>
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-3">
          <label className="block text-sm text-content-dim">
            Unidad de Medida
            <select className={INPUT} value={fields.unit} onChange={(e) => set('unit', e.target.value)}>
              {SUPPLY_UNITS.map((u) => (
                <option key={u.value} value={u.value}>
                  {u.label}
                </option>
              ))}
            </select>
          </label>
          <label className="block text-sm text-content-dim">
            Cantidad Inicial
            <input
              type="number"
              min={0}
              className={INPUT}
              value={fields.quantity}
              onChange={(e) => set('quantity', wholeNumber(e.target.value))}
            />
          </label>
          <label className="block text-sm text-content-dim">
            Stock de Alerta
            <input
              type="number"
              min={1}
              className={INPUT}
              value={fields.min_stock}
              onChange={(e) => set('min_stock', wholeNumber(e.target.value))}
            />
          </label>
        </div>
        <label className="block text-sm text-content-dim">
          Descripción (Opcional)
          <textarea
            rows={3}
            className={INPUT}
            placeholder="Detalles adicionales..."
            value={fields.description}
            onChange={(e) => set('description', e.target.value)}
          />
        </label>
        <div className="flex justify-end gap-2">
          <button type="button" onClick={onClose} className="rounded-lg px-4 py-2 text-sm text-content-dim">
            Cancelar
          </button>
          <button
            type="submit"
            disabled={saving || shelves.length === 0}
            className="rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white disabled:opacity-50"
          >
            {saving ? 'Guardando...' : item ? 'Actualizar' : 'Guardar Producto'}
          </button>
        </div>
      </form>
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </Modal>
  );
}
