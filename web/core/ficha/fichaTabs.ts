import type { FichaTab } from './animalFichaContext';

export interface FichaTabDef {
  id: FichaTab;
  label: string;
  femaleOnly?: boolean;
  conditional?: boolean;
}

/** The record's tabs in display order. */
export const FICHA_TABS: readonly FichaTabDef[] = [
  { id: 'informacion', label: 'Información' },
  { id: 'sanidad', label: 'Sanidad' },
  { id: 'pesaje', label: 'Pesaje' },
  { id: 'reproduccion', label: 'Reproducción', femaleOnly: true },
  { id: 'destete', label: 'Destete', conditional: true },
  { id: 'ubicacion', label: 'Ubicación' },
  { id: 'ceba', label: 'Ceba', conditional: true },
  { id: 'produccion', label: 'Producción', conditional: true },
  { id: 'genealogia', label: 'Genealogía' },
  { id: 'historial', label: 'Historial' },
  { id: 'notas', label: 'Notas' },
];

/** Which tabs have something to show; the conditional ones follow the database. */
export interface FichaTabAvailability {
  sanidad: boolean;
  pesaje: boolean;
  reproduccion: boolean;
  destete: boolean;
  ubicacion: boolean;
  ceba: boolean;
  produccion: boolean;
  genealogia: boolean;
  historial: boolean;
}

/** The tabs shown for an animal of this sex; every conditional tab shows until it is known. */
export function visibleFichaTabs(
  sex: string | null | undefined,
  availability: FichaTabAvailability | null,
): FichaTabDef[] {
  return FICHA_TABS.filter((tab) => {
    if (tab.femaleOnly && sex !== 'hembra') return false;
    if (tab.conditional && availability) {
      const known = (availability as unknown as Record<string, boolean | undefined>)[tab.id];
      if (known === false) return false;
    }
    return true;
  });
}

/** The chosen tab when it is shown, else the first one. */
export function activeFichaTab(chosen: FichaTab, shown: readonly FichaTabDef[]): FichaTab {
  return shown.some((tab) => tab.id === chosen) ? chosen : 'informacion';
}

/** Status labels of the record's header; unknown statuses show as stored. */
export const FICHA_STATUS_LABELS: Record<string, string> = {
  activo: 'Activo',
  vendido: 'Vendido',
  muerto: 'Muerto',
  transferido: 'Transferido',
  desconocido: 'Desconocido',
};

export function fichaStatusLabel(status: string): string {
  return FICHA_STATUS_LABELS[status] ?? status;
}

export type FichaTone = 'success' | 'warning' | 'danger' | 'dim';

export function fichaStatusTone(status: string): FichaTone {
  if (status === 'activo') return 'success';
  if (status === 'muerto') return 'danger';
  return 'dim';
}
