import { LoteManagerModal } from '@/core/lotes/LoteManagerModal';
import { Z_LAYERS } from '@/ui/notices/zLayers';

/** The lot manager over an open dialog: its own layer sits below the dialogs', so lift it. */
export function LoteManagerLayer({ onClose }: { onClose: () => void }) {
  return (
    <div className="relative" style={{ zIndex: Z_LAYERS.MODAL + 5 }}>
      <LoteManagerModal onClose={onClose} />
    </div>
  );
}
