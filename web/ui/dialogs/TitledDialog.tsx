import type { ReactNode } from 'react';
import { X } from 'lucide-react';
import { Modal, type ModalSize } from './Modal';

interface TitledDialogProps {
  title: string;
  titleId: string;
  onClose: () => void;
  children: ReactNode;
  size?: ModalSize;
}

/** A window with a title bar and a close button over its scrolling content. */
export function TitledDialog({ title, titleId, onClose, children, size = 'lg' }: TitledDialogProps) {
  return (
    <Modal isOpen onClose={onClose} size={size} labelledBy={titleId} closeOnBackdrop={false}>
      <div className="flex max-h-[90vh] flex-col rounded-xl border border-edge bg-surface-card text-content">
        <div className="flex items-center justify-between border-b border-edge px-5 py-3">
          <h2 id={titleId} className="text-lg font-semibold">
            {title}
          </h2>
          <button
            type="button"
            aria-label="Cerrar"
            className="text-content-dim hover:text-content"
            onClick={onClose}
          >
            <X size={18} />
          </button>
        </div>
        <div className="overflow-y-auto px-5 py-4">{children}</div>
      </div>
    </Modal>
  );
}
