import type { ReactNode } from 'react';
import { AlertCircle, X } from 'lucide-react';
import { Modal } from '@/ui/dialogs/Modal';

export const inputClass =
  'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content';

/** The card, title bar and close button that the birth's register and edit dialogs share. */
export function BirthDialog({
  titleId,
  title,
  onClose,
  children,
}: {
  titleId: string;
  title: string;
  onClose: () => void;
  children: ReactNode;
}) {
  return (
    <Modal isOpen onClose={onClose} size="lg" closeOnBackdrop={false} labelledBy={titleId}>
      <div className="max-h-[90vh] overflow-y-auto rounded-2xl border border-edge bg-surface-card">
        <div className="flex items-center justify-between border-b border-edge p-4">
          <h2 id={titleId} className="text-lg font-bold text-content">
            {title}
          </h2>
          <button
            type="button"
            aria-label="Cerrar"
            onClick={onClose}
            className="text-content-muted hover:text-content"
          >
            <X size={18} />
          </button>
        </div>
        <div className="space-y-3 p-4">{children}</div>
      </div>
    </Modal>
  );
}

/** The dialog's error line; nothing while there is none. */
export function BirthDialogError({ message }: { message: string }) {
  if (!message) return null;
  return (
    <p
      role="alert"
      className="flex items-center gap-2 rounded-lg border border-semantic-danger/40 bg-semantic-danger/10 p-2 text-sm text-semantic-danger"
    >
      <AlertCircle size={16} /> {message}
    </p>
  );
}
