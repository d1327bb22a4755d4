import type { BirthRecord } from '../services/inventoryTypes';

export interface BirthsTabProps {
  /** The farm's births as the screen loaded them, newest first. */
  births: BirthRecord[];
  /** Reloads the screen after a change. */
  onUpdate: () => void;
}

/** The register of the farm's births; a bare count until the register itself lands. */
export function BirthsTab({ births }: BirthsTabProps) {
  return (
    <section className="rounded-xl border border-edge bg-surface-card p-4 text-sm text-content">
      <h2 className="font-semibold">Registro de Nacimientos</h2>
      <p className="mt-1 text-content-muted">{births.length} nacimientos registrados.</p>
    </section>
  );
}
