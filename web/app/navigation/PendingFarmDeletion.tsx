import { createPortal } from 'react-dom';
import { HaciendaDeleteDialog } from '@/core/hacienda/trash';
import { useHacienda } from '@/core/hacienda/useHacienda';

export interface FarmToDelete {
  id: string;
  nombre: string;
}

/** The deletion dialog the farm switchers open; it outlives the menu or drawer that asked. */
export function PendingFarmDeletion({ farm, onDone }: { farm: FarmToDelete | null; onDone: () => void }) {
  const { previewHaciendaDeletion, deleteHaciendaCascade } = useHacienda();
  if (!farm) return null;
  return createPortal(
    <HaciendaDeleteDialog
      haciendaId={farm.id}
      nombre={farm.nombre}
      previewFn={previewHaciendaDeletion}
      onConfirm={async () => {
        await deleteHaciendaCascade(farm.id);
        onDone();
      }}
      onCancel={onDone}
    />,
    document.body,
  );
}

/** A farm row's delete icon shows only beside other farms, and never on the default one. */
export function canOfferDeletion(farmCount: number, isDefault: boolean): boolean {
  return farmCount > 1 && !isDefault;
}
