// Small pieces the reproduction screen and its dialogs share.
import type { ReactNode } from 'react';
import type { StatusTone } from '../services/reproductionTypes';

// The theme's own colours, whose text shades read on its cards in every theme.
const TONE_CLASS: Record<StatusTone | 'near' | 'prenada' | 'vacia', string> = {
  neutral: 'bg-surface-hover text-content-muted',
  success: 'bg-semantic-success/15 text-semantic-success',
  warning: 'bg-semantic-warning/15 text-semantic-warning',
  accent: 'bg-accent/15 text-accent',
  purple: 'bg-semantic-purple/15 text-semantic-purple',
  danger: 'bg-semantic-danger/15 text-semantic-danger',
  muted: 'bg-surface-hover text-content-muted',
  near: 'bg-accent/15 text-accent',
  prenada: 'bg-semantic-purple/15 text-semantic-purple',
  vacia: 'bg-semantic-warning/15 text-semantic-warning',
};

export function Pill({ tone, children }: { tone: keyof typeof TONE_CLASS; children: ReactNode }) {
  return (
    <span
      className={`inline-flex items-center rounded-full px-2 py-0.5 text-xs font-medium ${TONE_CLASS[tone]}`}
    >
      {children}
    </span>
  );
}

export const inputClass =
  'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content outline-none focus:border-accent';

export function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-sm">
      <span className="text-content-muted">{label}</span>
      {children}
    </label>
  );
}

export function Button({
  children,
  onClick,
  disabled,
  primary,
  title,
}: {
  children: ReactNode;
  onClick?: () => void;
  disabled?: boolean;
  primary?: boolean;
  title?: string;
}) {
  return (
    <button
      type="button"
      title={title}
      onClick={onClick}
      disabled={disabled}
      className={`inline-flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-50 ${
        primary ? 'bg-accent text-white' : 'border border-edge text-content hover:bg-surface-hover'
      }`}
    >
      {children}
    </button>
  );
}
