import { LoteManagerModal } from '@/core/lotes/LoteManagerModal';

/** The lot manager over an open dialog: mounted after it, at the top of the page, it lies above. */
export function LoteManagerLayer({ onClose }: { onClose: () => void }) {
  return <LoteManagerModal onClose={onClose} />;
}
