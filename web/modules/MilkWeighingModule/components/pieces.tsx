// Small pieces the milk screen and its dialogs share.
import type { ReactNode } from 'react';
import { X } from 'lucide-react';
import { Modal } from '@/ui/dialogs/Modal';

export const inputClass =
  'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content outline-none focus:border-accent';

export function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-sm">
      <span className="text-content-muted">{label}</span>
      {children}
    </label>
  );
}

export function Button({
  children,
  onClick,
  disabled,
  primary,
  title,
  type = 'button',
}: {
  children: ReactNode;
  onClick?: () => void;
  disabled?: boolean;
  primary?: boolean;
  title?: string;
  type?: 'button' | 'submit';
}) {
  return (
    <button
      type={type}
      title={title}
      onClick={onClick}
      disabled={disabled}
      className={`inline-flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-50 ${
        primary ? 'bg-accent text-white' : 'border border-edge text-content hover:bg-surface-hover'
      }`}
    >
      {children}
    </button>
  );
}

/** A dialog card over the dimmed screen; the backdrop and the corner button close it. */
export function DialogCard({
  isOpen,
  title,
  onClose,
  children,
}: {
  isOpen: boolean;
  title: string;
  onClose: () => void;
  children: ReactNode;
}) {
  return (
    <Modal isOpen={isOpen} onClose={onClose} size="lg" labelledBy="milk-dialog-title">
      <div className="rounded-2xl border border-edge bg-surface-card p-5 shadow-xl">
        <div className="mb-4 flex items-center justify-between">
          <h2 id="milk-dialog-title" className="text-lg font-semibold text-content">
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
        {children}
      </div>
    </Modal>
  );
}

/** An animal's code that opens its record. */
export function AnimalCodeLink({ code, onOpen }: { code: string; onOpen: () => void }) {
  return (
    <button
      type="button"
      onClick={(event) => {
        event.stopPropagation();
        onOpen();
      }}
      className="font-mono font-medium text-accent hover:underline"
    >
      {code}
    </button>
  );
}

/** The notes, the save error and the two buttons each milk form ends with. */
export function FormEnd({
  notes,
  onNotes,
  error,
  busy,
  onCancel,
}: {
  notes: string;
  onNotes: (text: string) => void;
  error: string;
  busy: boolean;
  onCancel: () => void;
}) {
  return (
    <>
      <Field label="Notas">
        <textarea
          rows={2}
          placeholder="Observaciones..."
          value={notes}
          onChange={(e) => onNotes(e.target.value)}
          className={inputClass}
        />
      </Field>
      {error && (
        <p role="alert" className="text-sm text-red-500">
          {error}
        </p>
      )}
      <div className="flex justify-end gap-2">
        <Button onClick={onCancel}>Cancelar</Button>
        <Button type="submit" primary disabled={busy}>
          {busy ? 'Guardando...' : 'Guardar'}
        </Button>
      </div>
    </>
  );
}
