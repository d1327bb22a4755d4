import { AlertTriangle } from 'lucide-react';
import { createPortal } from 'react-dom';
import { useEscapeLayer } from '../dialogs/escapeLayers';
import { Z_LAYERS } from './zLayers';
import { DEFAULT_CANCEL_TEXT, DEFAULT_CONFIRM_TEXT, type ConfirmType } from './confirmTypes';

interface ConfirmModalProps {
  isOpen: boolean;
  title: string;
  message: string;
  confirmText?: string;
  cancelText?: string;
  type?: ConfirmType;
  onConfirm: () => void;
  onCancel: () => void;
}

// The warning fill is light in the dark themes: its button's words take the ink that reads on it.
const TYPE_STYLES: Record<ConfirmType, { icon: string; box: string; button: string; border: string }> = {
  danger: {
    icon: 'text-semantic-danger',
    box: 'bg-semantic-danger/10',
    button: 'bg-semantic-danger text-white',
    border: 'border-semantic-danger/20',
  },
  warning: {
    icon: 'text-semantic-warning',
    box: 'bg-semantic-warning/10',
    button: 'bg-semantic-warning text-on-warning',
    border: 'border-semantic-warning/20',
  },
  info: {
    icon: 'text-accent',
    box: 'bg-accent/10',
    button: 'bg-accent text-white hover:bg-accent-hover',
    border: 'border-accent/20',
  },
};

export function ConfirmModal({
  isOpen,
  title,
  message,
  confirmText,
  cancelText,
  type = 'danger',
  onConfirm,
  onCancel,
}: ConfirmModalProps) {
  useEscapeLayer(isOpen, onCancel);

  if (!isOpen) return null;
  const style = TYPE_STYLES[type];
  // At the top of the body, as every dialog is, so it covers the whole window.
  return createPortal(
    <div
      role="dialog"
      aria-modal="true"
      aria-labelledby="confirm-title"
      aria-describedby="confirm-message"
      className="fixed inset-0 flex items-center justify-center bg-black/[.72] p-4 backdrop-blur-[4px]"
      style={{ zIndex: Z_LAYERS.CONFIRM }}
      onClick={(e) => {
        if (e.target === e.currentTarget) onCancel();
      }}
    >
      <div
        className={`w-full max-w-[448px] rounded-xl border bg-surface-card p-6 shadow-2xl ${style.border}`}
        data-testid="confirm-panel"
      >
        <div className="flex items-start gap-4">
          <div className={`flex h-12 w-12 shrink-0 items-center justify-center rounded-lg ${style.box}`}>
            <AlertTriangle size={24} className={style.icon} aria-hidden="true" />
          </div>
          <div className="min-w-0">
            <h2 id="confirm-title" className="break-words text-lg font-bold text-content">
              {title}
            </h2>
            <p
              id="confirm-message"
              className="mt-1 whitespace-pre-line break-words text-sm leading-relaxed text-content-dim"
            >
              {message}
            </p>
          </div>
        </div>
        <div className="mt-6 flex justify-end gap-3">
          <button
            type="button"
            onClick={onCancel}
            className="rounded-lg border border-edge bg-white/5 px-4 py-2 text-content-dim hover:bg-white/10"
          >
            {cancelText || DEFAULT_CANCEL_TEXT}
          </button>
          <button
            type="button"
            onClick={onConfirm}
            className={`rounded-lg px-4 py-2 font-bold active:scale-95 ${style.button}`}
          >
            {confirmText || DEFAULT_CONFIRM_TEXT}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
