import type { ReactNode } from 'react';

/** A caption above a control; clicking the caption focuses the control. */
export function FormField({ label, control }: { label: string; control: ReactNode }) {
  return (
    <label className="block">
      <span className="mb-1 block text-[11px] font-bold uppercase tracking-wide text-content-muted">
        {label}
      </span>
      {control}
    </label>
  );
}
