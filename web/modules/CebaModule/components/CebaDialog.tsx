import type { InputHTMLAttributes, ReactNode } from 'react';
import { X } from 'lucide-react';
import { Modal, type ModalSize } from '@/ui/dialogs';

export const INPUT = 'input w-full';
export const LABEL = 'mb-1 block text-xs font-medium text-content-muted';

interface Props {
  id: string;
  title: string;
  subtitle?: string;
  size?: ModalSize;
  onClose: () => void;
  children: ReactNode;
  /** Escape and a click outside ask before discarding what was typed. */
  confirmDiscard?: boolean;
}

/** The frame every fattening dialog shares: title, close button and a scrolling body. */
export function CebaDialog({ id, title, subtitle, size = 'lg', onClose, children, confirmDiscard }: Props) {
  return (
    <Modal isOpen onClose={onClose} size={size} labelledBy={`${id}-title`} confirmDiscard={confirmDiscard}>
      <div className="glass-card-static max-h-[90vh] overflow-y-auto p-6" data-testid={id}>
        <div className="mb-4 flex items-start justify-between gap-3">
          <div>
            <h2 id={`${id}-title`} className="text-lg font-bold text-content">
              {title}
            </h2>
            {subtitle && <p className="text-xs text-content-muted">{subtitle}</p>}
          </div>
          <button type="button" aria-label="Cerrar" onClick={onClose} className="text-content-dim">
            <X size={18} />
          </button>
        </div>
        {children}
      </div>
    </Modal>
  );
}

/** A labelled input of the fattening forms. */
export function LabelledInput({
  label,
  ...input
}: InputHTMLAttributes<HTMLInputElement> & { label: ReactNode }) {
  return (
    <label className={LABEL}>
      {label}
      <input className={INPUT} {...input} />
    </label>
  );
}

/** "Cancelar" and the form's own submit button at its foot. */
export function FormButtons({ submit, onCancel }: { submit: string; onCancel: () => void }) {
  return (
    <div className="flex justify-end gap-2">
      <button type="button" className="btn btn-ghost" onClick={onCancel}>
        Cancelar
      </button>
      <button type="submit" className="btn btn-primary">
        {submit}
      </button>
    </div>
  );
}
