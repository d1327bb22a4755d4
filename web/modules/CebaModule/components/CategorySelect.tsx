import { useState } from 'react';
import { Check, X } from 'lucide-react';
import type { CebaCategory } from '../services/cebaCategories';

interface Props {
  value: string;
  options: readonly CebaCategory[];
  /** Confirms a typed label; gives the slug to set, or null to keep the category. */
  onTyped: (text: string) => Promise<string | null>;
  onChange: (slug: string) => void;
  className?: string;
  label?: string;
}

/** A category choice whose "Otro" entry opens a field for a new or existing label. */
export function CategorySelect({
  value,
  options,
  onTyped,
  onChange,
  className = 'input w-full',
  label,
}: Props) {
  const [typing, setTyping] = useState(false);
  const [text, setText] = useState('');

  const confirm = async () => {
    const trimmed = text.trim();
    setTyping(false);
    setText('');
    if (!trimmed) {
      onChange('otro');
      return;
    }
    const slug = await onTyped(trimmed);
    if (slug) onChange(slug);
  };

  if (typing) {
    return (
      <div className="flex items-center gap-1">
        <input
          autoFocus
          aria-label={label ?? 'Nueva categoría'}
          className={className}
          placeholder="Ej: Mauta, Becerra"
          value={text}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              void confirm();
            } else if (e.key === 'Escape') {
              e.preventDefault();
              e.stopPropagation();
              setTyping(false);
              setText('');
            }
          }}
        />
        <button type="button" title="Confirmar" aria-label="Confirmar" onClick={() => void confirm()}>
          <Check size={16} />
        </button>
        <button
          type="button"
          title="Cancelar"
          aria-label="Cancelar"
          onClick={() => {
            setTyping(false);
            setText('');
          }}
        >
          <X size={16} />
        </button>
      </div>
    );
  }

  const known = options.some((o) => o.id === value);
  return (
    <select
      aria-label={label}
      className={className}
      value={value}
      onChange={(e) => (e.target.value === 'otro' ? setTyping(true) : onChange(e.target.value))}
    >
      {!known && value && <option value={value}>{value}</option>}
      {options.map((o) => (
        <option key={o.id} value={o.id}>
          {o.label}
        </option>
      ))}
      {!options.some((o) => o.id === 'otro') && <option value="otro">Otro</option>}
    </select>
  );
}
