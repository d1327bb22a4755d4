import { useCallback, useEffect, useRef, useState } from 'react';
import { ArrowLeftRight, Layers, Pencil, Plus, Trash2, Users } from 'lucide-react';
import { LoadFailure } from '@/ui/notices';
import { BulkLoteAssignModal } from './BulkLoteAssignModal';
import { LOTE_COLORS, LOTE_TIPO_LABELS, loteErrorMessage, loteTipoLabel, plural } from './loteLabels';
import { createLote, deleteLote, listLotesWithAnimalCounts, updateLote } from './loteService';
import type { LoteWithCount } from './loteTypes';

interface LoteForm {
  nombre: string;
  color: string;
  tipo: string;
  descripcion?: string;
  capacidad?: number | null;
}

const EMPTY_FORM: LoteForm = { nombre: '', color: '#3b82f6', tipo: 'custom' };

interface LoteManagerPanelProps {
  onSuccess?: (message: string) => void;
  onError?: (message: string) => void;
}

/** Create, rename, recolour, retype and delete the farm's lots; open the bulk assignment. */
export function LoteManagerPanel(props: LoteManagerPanelProps) {
  // The host's callbacks may change on every render (toast lists); loading must not follow them.
  const callbacks = useRef(props);
  useEffect(() => {
    callbacks.current = props;
  });
  const onSuccess = (message: string) => callbacks.current.onSuccess?.(message);
  const onError = (message: string) => callbacks.current.onError?.(message);
  const [lotes, setLotes] = useState<LoteWithCount[]>([]);
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<unknown>(null);
  const [creating, setCreating] = useState(false);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [form, setForm] = useState<LoteForm>(EMPTY_FORM);
  const [saving, setSaving] = useState(false);
  const [bulkOpen, setBulkOpen] = useState(false);

  const reload = useCallback(async () => {
    try {
      setLotes(await listLotesWithAnimalCounts(true));
      setFailure(null);
    } catch (error) {
      // Shown where the lots would be: an empty list would invite lots that already exist.
      setFailure(error ?? new Error());
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void reload();
  }, [reload]);

  const closeForm = () => {
    setCreating(false);
    setEditingId(null);
    setForm(EMPTY_FORM);
  };

  const save = async () => {
    if (!form.nombre.trim()) return;
    setSaving(true);
    try {
      if (editingId) {
        await updateLote(editingId, {
          nombre: form.nombre,
          color: form.color,
          tipo: form.tipo,
          descripcion: form.descripcion ?? '',
          capacidad: form.capacidad ?? null,
        });
        closeForm();
        onSuccess('Lote actualizado');
      } else {
        await createLote({ nombre: form.nombre, color: form.color, tipo: form.tipo });
        closeForm();
        onSuccess('Lote creado');
      }
      void reload();
    } catch (error) {
      onError(loteErrorMessage(error, editingId ? 'Error actualizando lote' : 'Error creando lote'));
    } finally {
      setSaving(false);
    }
  };

  const startEdit = (lote: LoteWithCount) => {
    setCreating(false);
    setEditingId(lote.id);
    setForm({
      nombre: lote.nombre,
      color: lote.color,
      tipo: lote.tipo,
      descripcion: lote.descripcion ?? '',
      capacidad: lote.capacidad ?? undefined,
    });
  };

  const remove = async (lote: LoteWithCount) => {
    if (!window.confirm(`¿Eliminar el lote "${lote.nombre}"? Los animales asignados quedarán sin lote.`)) {
      return;
    }
    try {
      await deleteLote(lote.id);
      onSuccess('Lote eliminado');
      void reload();
    } catch (error) {
      onError(loteErrorMessage(error, 'Error eliminando lote'));
    }
  };

  const active = lotes.filter((l) => l.activo);
  const inactive = lotes.filter((l) => !l.activo);
  const formOpen = creating || editingId !== null;

  return (
    <div className="space-y-3" style={{ color: 'var(--text-main)' }}>
      <div className="flex items-center gap-2">
        <Layers size={18} style={{ color: 'var(--accent)' }} />
        <h3 className="font-semibold">Gestionar Lotes</h3>
        {!failure && (
          <span className="rounded-full px-2 text-xs" style={{ background: 'var(--bg-main)' }}>
            {plural(active.length, 'activo')}
          </span>
        )}
      </div>

      {!formOpen && (
        <div className="flex gap-2">
          <button
            type="button"
            className="flex items-center rounded border px-3 py-1 text-sm"
            style={{ borderColor: 'var(--border-color)' }}
            onClick={() => setBulkOpen(true)}
          >
            <ArrowLeftRight size={14} /> Asignar animales
          </button>
          <button
            type="button"
            className="flex items-center rounded px-3 py-1 text-sm text-white"
            style={{ background: 'var(--accent)' }}
            onClick={() => {
              setForm(EMPTY_FORM);
              setCreating(true);
            }}
          >
            <Plus size={14} /> Nuevo lote
          </button>
        </div>
      )}

      {formOpen && (
        <div className="space-y-2 rounded border p-3" style={{ borderColor: 'var(--border-color)' }}>
          <label className="block text-sm">
            Nombre *
            <input
              autoFocus
              maxLength={100}
              value={form.nombre}
              placeholder="Ej: Bufalas Elite"
              onChange={(e) => setForm({ ...form, nombre: e.target.value })}
              className="mt-1 w-full rounded border bg-transparent px-2 py-1"
              style={{ borderColor: 'var(--border-color)' }}
            />
          </label>
          <label className="block text-sm">
            Tipo
            <select
              value={form.tipo}
              onChange={(e) => setForm({ ...form, tipo: e.target.value })}
              className="mt-1 w-full rounded border bg-transparent px-2 py-1"
              style={{ borderColor: 'var(--border-color)' }}
            >
              {Object.entries(LOTE_TIPO_LABELS).map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </select>
          </label>
          <div className="text-sm">
            Color
            <div className="mt-1 flex flex-wrap gap-2">
              {LOTE_COLORS.map((color) => (
                <button
                  key={color}
                  type="button"
                  aria-label={color}
                  onClick={() => setForm({ ...form, color })}
                  className="h-6 w-6 rounded-full"
                  style={{
                    background: color,
                    transform: form.color === color ? 'scale(1.15)' : undefined,
                    border: form.color === color ? '2px solid var(--text-main)' : undefined,
                  }}
                />
              ))}
            </div>
          </div>
          <div className="flex justify-end gap-2">
            <button type="button" className="px-3 py-1 text-sm" onClick={closeForm}>
              Cancelar
            </button>
            <button
              type="button"
              disabled={saving || !form.nombre.trim()}
              onClick={() => void save()}
              className="rounded px-3 py-1 text-sm text-white disabled:opacity-50"
              style={{ background: 'var(--accent)' }}
            >
              {saving ? 'Guardando...' : editingId ? 'Actualizar' : 'Crear'}
            </button>
          </div>
        </div>
      )}

      {loading ? (
        <p className="text-sm" style={{ color: 'var(--text-dim)' }}>
          Cargando lotes...
        </p>
      ) : failure ? (
        <LoadFailure compact title="No se pudieron cargar los lotes" failure={failure} onRetry={reload} />
      ) : active.length === 0 ? (
        <p className="text-sm" style={{ color: 'var(--text-dim)' }}>
          No hay lotes creados. Crea el primero.
        </p>
      ) : (
        <ul className="space-y-1">
          {active.map((lote) => (
            <li
              key={lote.id}
              data-testid="lote-row"
              className="group flex items-center gap-2 rounded px-2 py-1 hover:bg-[var(--bg-card-hover)]"
            >
              <span className="h-3 w-3 rounded-full" style={{ background: lote.color }} />
              <span className="flex-1 truncate">{lote.nombre}</span>
              <span className="text-xs" style={{ color: 'var(--text-muted)' }}>
                {loteTipoLabel(lote.tipo)}
              </span>
              <span className="flex items-center gap-1 text-xs" style={{ color: 'var(--text-muted)' }}>
                <Users size={12} /> {lote.animal_count ?? 0}
              </span>
              <span className="hidden gap-1 group-hover:flex">
                <button type="button" aria-label={`Editar ${lote.nombre}`} onClick={() => startEdit(lote)}>
                  <Pencil size={14} />
                </button>
                <button
                  type="button"
                  aria-label={`Eliminar ${lote.nombre}`}
                  onClick={() => void remove(lote)}
                >
                  <Trash2 size={14} style={{ color: 'var(--danger)' }} />
                </button>
              </span>
            </li>
          ))}
        </ul>
      )}

      {inactive.length > 0 && (
        <details>
          <summary className="cursor-pointer text-sm" style={{ color: 'var(--text-dim)' }}>
            {inactive.length} {inactive.length > 1 ? 'lotes inactivos' : 'lote inactivo'}
          </summary>
          <ul className="mt-1 space-y-1">
            {inactive.map((lote) => (
              <li key={lote.id} className="flex items-center gap-2 px-2 text-sm">
                <span className="h-3 w-3 rounded-full" style={{ background: lote.color }} />
                {lote.nombre}
              </li>
            ))}
          </ul>
        </details>
      )}

      <BulkLoteAssignModal
        isOpen={bulkOpen}
        onClose={() => setBulkOpen(false)}
        onComplete={() => {
          onSuccess('Animales asignados al lote');
          void reload();
        }}
      />
    </div>
  );
}
