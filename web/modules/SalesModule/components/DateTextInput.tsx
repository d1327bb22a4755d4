import { useRef } from 'react';
import { CalendarDays } from 'lucide-react';

/** The digits typed (at most eight) shown with slashes as they come: 05/03/2025. */
export function maskDateDigits(text: string): string {
  const digits = text.replace(/\D/g, '').slice(0, 8);
  if (digits.length <= 2) return digits;
  if (digits.length <= 4) return `${digits.slice(0, 2)}/${digits.slice(2)}`;
  return `${digits.slice(0, 2)}/${digits.slice(2, 4)}/${digits.slice(4)}`;
}

/** yyyy-mm-dd for the browser's picker when the text is a whole, real dd/mm/yyyy date; else "". */
export function pickerValue(text: string): string {
  const match = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(text);
  if (!match) return '';
  const [, d, m, y] = match;
  const date = new Date(Number(y), Number(m) - 1, Number(d));
  if (date.getFullYear() !== Number(y) || date.getMonth() !== Number(m) - 1 || date.getDate() !== Number(d))
    return '';
  return `${y}-${m}-${d}`;
}

interface Props {
  label: string;
  value: string;
  onChange: (value: string) => void;
}

/** A dd/mm/yyyy field typed as digits, with the browser's date picker beside it. */
export function DateTextInput({ label, value, onChange }: Props) {
  const picker = useRef<HTMLInputElement>(null);
  return (
    <div className="relative flex items-center">
      <input
        type="text"
        inputMode="numeric"
        placeholder="DD/MM/AAAA"
        aria-label={label}
        className="w-full rounded-lg border border-edge bg-surface-input px-3 py-2 pr-9 text-sm text-content"
        value={value}
        onChange={(e) => onChange(maskDateDigits(e.target.value))}
      />
      <button
        type="button"
        aria-label="Abrir calendario"
        className="absolute right-2 text-content-muted hover:text-content"
        onClick={() => picker.current?.showPicker?.()}
      >
        <CalendarDays size={16} />
      </button>
      <input
        ref={picker}
        type="date"
        tabIndex={-1}
        aria-hidden="true"
        className="pointer-events-none absolute bottom-0 right-0 h-0 w-0 opacity-0"
        value={pickerValue(value)}
        onChange={(e) => {
          const [y, m, d] = e.target.value.split('-');
          if (y && m && d) onChange(`${d}/${m}/${y}`);
        }}
      />
    </div>
  );
}
