import type { ReactNode } from 'react';
import { Loader2 } from 'lucide-react';

/** A save button's label: a spinner and "Guardando..." while `busy`, else `children`. */
export function SavingLabel({
  busy,
  iconSize,
  children,
}: {
  busy: boolean;
  iconSize: number;
  children: ReactNode;
}) {
  if (!busy) return children;
  return (
    <>
      <Loader2 size={iconSize} className="animate-spin" aria-hidden="true" />
      Guardando...
    </>
  );
}
