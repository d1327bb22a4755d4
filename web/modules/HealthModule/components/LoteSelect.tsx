import { useState } from 'react';
import { LoteManagerModal } from '@/core/lotes/LoteManagerModal';
import { useLotes } from '@/core/lotes/useLotes';
import { INPUT_CLASS, LABEL_CLASS } from './formStyles';

interface LoteSelectProps {
  value: string;
  onChange: (value: string) => void;
  label?: string;
  placeholder?: string;
  required?: boolean;
  hideManager?: boolean;
}

/** A lot picked by name from the farm's lots, with a way to the lot manager. */
export function LoteSelect({
  value,
  onChange,
  label = 'Lote',
  placeholder = '— Seleccionar lote —',
  required = false,
  hideManager = false,
}: LoteSelectProps) {
  const { loteNames, refresh } = useLotes();
  const [managing, setManaging] = useState(false);
  // A stored lot that is no longer among the farm's stays selectable, so an edit keeps it.
  const names = value && !loteNames.includes(value) ? [...loteNames, value] : loteNames;
  return (
    <div>
      <div className="flex items-center justify-between">
        <label className={LABEL_CLASS} htmlFor="lote-select">
          {label}
        </label>
        {!hideManager && (
          <button
            type="button"
            className="text-xs text-accent hover:underline"
            onClick={() => setManaging(true)}
          >
            Gestionar lotes
          </button>
        )}
      </div>
      <select
        id="lote-select"
        className={INPUT_CLASS}
        value={value}
        required={required}
        onChange={(e) => onChange(e.target.value)}
      >
        <option value="">{placeholder}</option>
        {names.map((name) => (
          <option key={name} value={name}>
            {name}
          </option>
        ))}
      </select>
      {managing && (
        <LoteManagerModal
          onClose={() => {
            setManaging(false);
            void refresh();
          }}
        />
      )}
    </div>
  );
}
