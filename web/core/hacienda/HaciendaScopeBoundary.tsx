import { Fragment, type ReactNode } from 'react';
import { useHacienda } from './useHacienda';

/** Remounts everything below it when the active farm or the farm data version changes. */
export function HaciendaScopeBoundary({ children }: { children: ReactNode }) {
  const { activeHaciendaId, haciendaVersion } = useHacienda();
  return <Fragment key={`${activeHaciendaId ?? 'none'}::${haciendaVersion}`}>{children}</Fragment>;
}
