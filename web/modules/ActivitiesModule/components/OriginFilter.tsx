import { useEffect, useRef, useState } from 'react';
import { Eye, EyeOff, Filter } from 'lucide-react';
import { colorForOrigin } from '../services/calendarRules';
import { CALENDAR_ORIGINS, ORIGIN_FILTER_LABELS, type EntryOrigin } from '../services/calendarTypes';
import './entryPalette.css';

export interface OriginFilterProps {
  hidden: ReadonlySet<EntryOrigin>;
  toggle: (origin: EntryOrigin) => void;
  showAll: () => void;
  hideAll: () => void;
}

export function OriginFilter({ hidden, toggle, showAll, hideAll }: OriginFilterProps) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const onPress = (event: PointerEvent) => {
      if (box.current && !box.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('pointerdown', onPress);
    return () => document.removeEventListener('pointerdown', onPress);
  }, [open]);

  return (
    <div ref={box} className="relative">
      <button
        type="button"
        title="Filtrar por origen"
        aria-label="Filtrar por origen"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
        className={`inline-flex h-9 items-center gap-1 rounded-lg border border-edge px-2.5 text-sm ${
          hidden.size ? 'border-accent/50 bg-accent/15 text-accent' : 'text-content-dim hover:text-content'
        }`}
      >
        <Filter size={16} aria-hidden />
        {hidden.size > 0 && <span data-testid="hidden-count">−{hidden.size}</span>}
      </button>
      {open && (
        <div className="absolute right-0 z-20 mt-2 w-56 rounded-xl border border-edge bg-surface-sidebar p-2 shadow-xl">
          <div className="mb-1 flex items-center justify-between px-1">
            <span className="text-xs font-semibold uppercase text-content-dim">Mostrar</span>
            <div className="flex gap-1">
              <button
                type="button"
                title="Mostrar todos"
                aria-label="Mostrar todos"
                onClick={showAll}
                className="p-1"
              >
                <Eye size={14} />
              </button>
              <button
                type="button"
                title="Ocultar todos"
                aria-label="Ocultar todos"
                onClick={hideAll}
                className="p-1"
              >
                <EyeOff size={14} />
              </button>
            </div>
          </div>
          {CALENDAR_ORIGINS.map((origin) => {
            const off = hidden.has(origin);
            return (
              <button
                key={origin}
                type="button"
                role="menuitemcheckbox"
                aria-checked={!off}
                onClick={() => toggle(origin)}
                className="flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-sm hover:bg-surface-hover"
              >
                <span
                  className={`entry-swatch-${colorForOrigin(origin)} h-3 w-3 rounded-full ${off ? 'opacity-30' : ''}`}
                />
                <span className={`flex-1 text-left ${off ? 'text-content-muted line-through' : ''}`}>
                  {ORIGIN_FILTER_LABELS[origin]}
                </span>
                {off ? <EyeOff size={14} className="text-content-muted" /> : <Eye size={14} />}
              </button>
            );
          })}
        </div>
      )}
    </div>
  );
}
