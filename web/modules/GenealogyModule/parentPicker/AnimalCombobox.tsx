import { useEffect, useRef, useState, type CSSProperties } from 'react';
import { Check, Plus } from 'lucide-react';
import { useEscapeLayer } from '@/ui/dialogs';
import {
  candidateIdentifiers,
  candidateLabel,
  comboboxEntries,
  type AnimalCandidate,
} from './candidateRules';

export interface AnimalComboboxProps {
  value: string;
  candidates: AnimalCandidate[];
  onTextChange: (text: string) => void;
  onSelectExisting: (candidate: AnimalCandidate) => void;
  onCreateNew?: (text: string) => void;
  resolved?: 'existing' | 'create' | null;
  placeholder?: string;
  title?: string;
  className?: string;
  style?: CSSProperties;
  wrapperClassName?: string;
  createLabel?: string;
  ariaLabel?: string;
}

/** A text field whose drop-down links an existing animal or offers to create one. */
export function AnimalCombobox({
  value,
  candidates,
  onTextChange,
  onSelectExisting,
  onCreateNew,
  resolved,
  placeholder,
  title,
  className = '',
  style,
  wrapperClassName = '',
  createLabel = 'Crear nueva',
  ariaLabel,
}: AnimalComboboxProps) {
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(0);
  const wrapper = useRef<HTMLDivElement>(null);
  const term = value.trim();
  const { matches, offerCreate } = comboboxEntries(candidates, value, Boolean(onCreateNew));
  const count = matches.length + (offerCreate ? 1 : 0);
  const shown = Math.min(highlight, Math.max(0, count - 1));

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (wrapper.current && !wrapper.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open]);

  // The open list is the top layer: Escape closes it and leaves its dialog open.
  useEscapeLayer(open && count > 0, () => setOpen(false));

  const choose = (index: number) => {
    if (index < matches.length) onSelectExisting(matches[index]);
    else if (offerCreate && onCreateNew) onCreateNew(term);
    setOpen(false);
  };

  return (
    <div ref={wrapper} className={`relative ${wrapperClassName}`}>
      <input
        type="text"
        autoComplete="off"
        role="combobox"
        aria-expanded={open && count > 0}
        aria-autocomplete="list"
        aria-label={ariaLabel}
        value={value}
        placeholder={placeholder}
        title={title}
        style={style}
        className={`w-full rounded-lg border border-edge bg-surface-input px-3 py-2 pr-8 text-sm text-content ${className}`}
        onChange={(e) => {
          onTextChange(e.target.value);
          setOpen(true);
          setHighlight(0);
        }}
        onFocus={() => {
          if (term) setOpen(true);
        }}
        onKeyDown={(e) => {
          if (e.key === 'ArrowDown') {
            e.preventDefault();
            if (!open) setOpen(true);
            else setHighlight(Math.min(shown + 1, Math.max(0, count - 1)));
          } else if (e.key === 'ArrowUp') {
            e.preventDefault();
            setHighlight(Math.max(shown - 1, 0));
          } else if (e.key === 'Enter') {
            if (open && count > 0) {
              e.preventDefault();
              choose(shown);
            }
          }
        }}
      />
      {resolved === 'existing' && (
        <Check
          size={16}
          aria-label="Animal vinculado"
          className="pointer-events-none absolute right-2 top-1/2 -translate-y-1/2 text-semantic-success"
        />
      )}
      {resolved === 'create' && (
        <Plus
          size={16}
          aria-label="Se creará nueva"
          className="pointer-events-none absolute right-2 top-1/2 -translate-y-1/2 text-accent"
        />
      )}
      {open && count > 0 && (
        <ul
          role="listbox"
          className="absolute left-0 top-full z-[300] mt-1 max-h-60 w-full min-w-[240px] overflow-y-auto rounded-lg border border-edge bg-surface-card shadow-xl"
        >
          {matches.map((candidate, index) => {
            const label = candidateLabel(candidate);
            const identifiers = candidateIdentifiers(candidate);
            return (
              <li
                key={candidate.id}
                role="option"
                aria-selected={index === shown}
                onMouseDown={(e) => {
                  e.preventDefault();
                  choose(index);
                }}
                onMouseEnter={() => setHighlight(index)}
                className={`cursor-pointer px-3 py-2 text-sm ${index === shown ? 'bg-accent/[.14]' : ''}`}
              >
                <div className="flex items-center gap-2">
                  <span className="truncate font-bold text-content" title={label}>
                    {label}
                  </span>
                  {candidate.origin === 'placeholder' && (
                    <span
                      className="rounded bg-semantic-warning/20 px-1.5 text-[10px] font-semibold text-semantic-warning"
                      title="Ficha auto-creada por genealogía — completar o fusionar"
                    >
                      Placeholder
                    </span>
                  )}
                </div>
                {identifiers && <div className="text-xs text-content-muted">{identifiers}</div>}
              </li>
            );
          })}
          {offerCreate && (
            <li
              role="option"
              aria-selected={shown === matches.length}
              onMouseDown={(e) => {
                e.preventDefault();
                choose(matches.length);
              }}
              onMouseEnter={() => setHighlight(matches.length)}
              className={`flex cursor-pointer items-center gap-2 px-3 py-2 text-sm text-accent ${
                shown === matches.length ? 'bg-accent/[.14]' : ''
              }`}
            >
              <Plus size={14} />
              <span>
                <span className="block font-bold">{createLabel || 'Crear nueva'}</span>
                <span className="block text-xs">{term}</span>
              </span>
            </li>
          )}
        </ul>
      )}
    </div>
  );
}
