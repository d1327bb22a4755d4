import { useState } from 'react';
import { Check, Plus, Trash2 } from 'lucide-react';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { canOfferDeletion, type FarmToDelete } from './PendingFarmDeletion';

/** The drawer's farm chooser: the active farm, and on a tap the list with a way to add one. */
export function DrawerFarmBlock({
  onDone,
  onCreate,
  onDelete,
}: {
  onDone: () => void;
  onCreate: () => void;
  onDelete: (farm: FarmToDelete) => void;
}) {
  const { haciendas, activeHacienda, switchHacienda } = useHacienda();
  const [open, setOpen] = useState(false);
  if (haciendas.length === 0) return null;
  const name = activeHacienda?.nombre ?? 'Mi Hacienda';
  return (
    <div className="mb-4 rounded-xl border border-edge">
      <button
        type="button"
        className="flex w-full items-center gap-3 p-3 text-left"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        <span className="flex h-8 w-8 items-center justify-center rounded-lg bg-accent font-bold text-white">
          {activeHacienda ? name.charAt(0).toUpperCase() : 'H'}
        </span>
        <span className="min-w-0 flex-1">
          <span className="block truncate font-semibold text-content">{name}</span>
          <span className="block text-xs text-content-muted">
            {haciendas.length} {haciendas.length === 1 ? 'hacienda' : 'haciendas'}
          </span>
        </span>
      </button>
      {open && (
        <div className="border-t border-edge p-1">
          {haciendas.map((h) => (
            <div key={h.id} className="flex items-center">
              <button
                type="button"
                className="flex min-w-0 flex-1 items-center gap-2 rounded px-3 py-2 text-left text-sm"
                onClick={() => {
                  setOpen(false);
                  onDone();
                  switchHacienda(h.id);
                }}
              >
                <span className="flex-1 truncate text-content">{h.nombre}</span>
                {h.id === activeHacienda?.id && (
                  <Check size={14} className="text-accent" aria-hidden="true" />
                )}
              </button>
              {canOfferDeletion(haciendas.length, h.is_default) && (
                <button
                  type="button"
                  className="rounded p-2 text-content-muted hover:text-semantic-danger"
                  aria-label={`Eliminar ${h.nombre}`}
                  onClick={() => {
                    setOpen(false);
                    onDone();
                    onDelete({ id: h.id, nombre: h.nombre });
                  }}
                >
                  <Trash2 size={14} aria-hidden="true" />
                </button>
              )}
            </div>
          ))}
          <button
            type="button"
            className="flex w-full items-center gap-2 rounded px-3 py-2 text-left text-sm text-accent"
            onClick={() => {
              setOpen(false);
              onDone();
              onCreate();
            }}
          >
            <Plus size={14} aria-hidden="true" /> Crear nueva hacienda
          </button>
        </div>
      )}
    </div>
  );
}
