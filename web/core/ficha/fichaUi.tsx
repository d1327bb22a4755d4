import type { ReactNode } from 'react';

export const TONE_TEXT: Record<string, string> = {
  success: 'text-semantic-success',
  warning: 'text-semantic-warning',
  danger: 'text-semantic-danger',
  accent: 'text-accent',
  purple: 'text-semantic-purple',
  dim: 'text-content-dim',
  muted: 'text-content-muted',
};

/** A section's empty state: a title and, when given, a line under it. */
export function EmptyText({ title, text }: { title: string; text?: string }) {
  return (
    <div className="py-10 text-center">
      <p className="font-medium">{title}</p>
      {text && <p className="mt-1 text-sm text-content-dim">{text}</p>}
    </div>
  );
}

export function FigureCard({ label, value, tone }: { label: string; value: ReactNode; tone?: string }) {
  return (
    <div className="rounded-xl border border-edge bg-content/[.03] p-3">
      <p className="text-xs text-content-dim">{label}</p>
      <p className={`mt-1 text-lg font-semibold ${tone ? TONE_TEXT[tone] : ''}`}>{value}</p>
    </div>
  );
}

export const BUTTON =
  'rounded-lg border border-edge px-3 py-1.5 text-sm hover:bg-surface-hover disabled:opacity-50';
export const PRIMARY =
  'rounded-lg bg-accent px-3 py-1.5 text-sm font-medium text-white hover:bg-accent-hover disabled:opacity-50';
export const INPUT = 'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content';
export const LABEL = 'mb-1 block text-xs text-content-dim';

/** A labelled date input of a section's form. */
export function DateField({
  id,
  value,
  onChange,
  min,
  max,
  error,
}: {
  id: string;
  value: string;
  onChange: (v: string) => void;
  /** The days the field offers (yyyy-mm-dd), when it knows them. */
  min?: string;
  max?: string;
  /** A refusal of this date, shown under the field. */
  error?: string;
}) {
  return (
    <div>
      <label htmlFor={id} className={LABEL}>
        Fecha
      </label>
      <input
        id={id}
        type="date"
        className={INPUT}
        value={value}
        min={min}
        max={max}
        aria-invalid={error ? true : undefined}
        aria-describedby={error ? `${id}-error` : undefined}
        onChange={(e) => onChange(e.target.value)}
      />
      {error && (
        <p id={`${id}-error`} role="alert" className="mt-1 text-xs text-semantic-danger">
          {error}
        </p>
      )}
    </div>
  );
}

/** The save button at the foot of a section's form; busy while the save runs. */
export function SaveBar({
  disabled,
  saving,
  onSave,
}: {
  disabled: boolean;
  saving: boolean;
  onSave: () => void;
}) {
  return (
    <div className="flex justify-end">
      <button type="button" className={PRIMARY} disabled={disabled || saving} onClick={onSave}>
        {saving ? 'Guardando...' : 'Guardar'}
      </button>
    </div>
  );
}

/** Grey rows standing in for a section while its data loads. */
export function Placeholders({ count }: { count: number }) {
  return (
    <div className="space-y-3" aria-busy="true">
      {Array.from({ length: count }, (_, i) => (
        <div key={i} className="h-14 animate-pulse rounded-xl bg-content/5" />
      ))}
    </div>
  );
}
