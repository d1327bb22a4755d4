import { useEffect, useRef, useState } from 'react';
import { Check, ChevronDown, Plus, Trash2 } from 'lucide-react';
import { isFlatTheme, useTheme } from '@/ui/theme';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { Z_LAYERS } from '@/ui/notices';
import { HoverLabel } from './HoverLabel';
import { canOfferDeletion, type FarmToDelete } from './PendingFarmDeletion';

// One height narrow and wide, shown or not, so widening the sidebar never moves the entries below.
const BLOCK = 'h-14 shrink-0 border-b border-edge';

export function FarmSwitcher({
  expanded,
  onCreate,
  onDelete,
}: {
  expanded: boolean;
  onCreate: () => void;
  onDelete: (farm: FarmToDelete) => void;
}) {
  const { haciendas, activeHacienda, switchHacienda } = useHacienda();
  const flat = isFlatTheme(useTheme().theme);
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const outside = (e: MouseEvent) => {
      if (box.current && !box.current.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', outside);
    return () => document.removeEventListener('mousedown', outside);
  }, [open]);

  if (!expanded && haciendas.length <= 1) return <div className={BLOCK} aria-hidden="true" />;
  const name = activeHacienda?.nombre ?? 'Mi Hacienda';
  const initial = name.charAt(0).toUpperCase();

  return (
    <div ref={box} className={`group relative flex items-center px-2 ${BLOCK}`}>
      <button
        type="button"
        className="flex w-full items-center gap-2 rounded-lg p-1 hover:bg-white/5"
        title={expanded ? undefined : name}
        aria-label={expanded ? undefined : `Hacienda: ${name}`}
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        <span
          className={`flex shrink-0 items-center justify-center bg-accent/[.12] font-bold text-accent ${
            flat ? 'rounded' : 'rounded-lg'
          } ${expanded ? 'h-6 w-6 text-xs' : 'h-8 w-8 border border-accent/30'}`}
        >
          {initial}
        </span>
        {expanded && (
          <>
            <span className="min-w-0 flex-1 truncate text-left text-sm font-semibold text-content">
              {name}
            </span>
            <ChevronDown size={14} className={`transition ${open ? 'rotate-180' : ''}`} aria-hidden="true" />
          </>
        )}
      </button>
      {!expanded && !open && (
        <HoverLabel>
          <span className="block text-xs font-semibold text-content">{name}</span>
          {haciendas.length > 1 && (
            <span className="block text-[10px] text-content-muted">{haciendas.length} haciendas</span>
          )}
        </HoverLabel>
      )}
      {open && (
        <div
          className={`absolute rounded-lg border border-edge bg-surface-card p-1 shadow-xl ${
            expanded ? 'left-2 right-2 top-full' : 'left-full top-0 w-56'
          }`}
          style={{ zIndex: Z_LAYERS.MODAL, background: 'var(--bg-card)' }}
        >
          <p className="px-2 py-1 text-[10px] font-bold uppercase text-content-muted">Haciendas</p>
          {haciendas.map((h) => {
            const active = h.id === activeHacienda?.id;
            return (
              <div key={h.id} className="group/row flex items-center rounded hover:bg-white/5">
                <button
                  type="button"
                  className="flex min-w-0 flex-1 items-center gap-2 px-2 py-1.5 text-left text-sm"
                  onClick={() => {
                    setOpen(false);
                    switchHacienda(h.id);
                  }}
                >
                  <span
                    className={`flex h-5 w-5 items-center justify-center rounded text-[10px] font-bold ${
                      active ? 'bg-accent text-[var(--bg-main)]' : 'bg-white/10 text-content-dim'
                    }`}
                  >
                    {h.nombre.charAt(0).toUpperCase()}
                  </span>
                  <span
                    className={`flex-1 truncate ${active ? 'font-semibold text-content' : 'text-content-dim'}`}
                  >
                    {h.nombre}
                  </span>
                  {active && <Check size={14} className="text-accent" aria-hidden="true" />}
                </button>
                {canOfferDeletion(haciendas.length, h.is_default) && (
                  <button
                    type="button"
                    className="mr-1 rounded p-1 text-content-muted opacity-0 hover:text-semantic-danger focus:opacity-100 group-hover/row:opacity-100"
                    title="Eliminar hacienda"
                    aria-label={`Eliminar ${h.nombre}`}
                    onClick={() => {
                      setOpen(false);
                      onDelete({ id: h.id, nombre: h.nombre });
                    }}
                  >
                    <Trash2 size={12} aria-hidden="true" />
                  </button>
                )}
              </div>
            );
          })}
          <button
            type="button"
            className="flex w-full items-center gap-2 rounded px-2 py-1.5 text-left text-sm text-accent hover:bg-white/5"
            onClick={() => {
              setOpen(false);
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
