import { Modal } from '@/ui/dialogs';

interface Props {
  date: string;
  notes: string;
  error: string | null;
  onDate: (date: string) => void;
  onNotes: (notes: string) => void;
  onCancel: () => void;
  onConfirm: () => void;
}

export function RegisterWeaningDialog({ date, notes, error, onDate, onNotes, onCancel, onConfirm }: Props) {
  const input =
    'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content outline-none focus:border-accent';
  return (
    <Modal isOpen onClose={onCancel} size="md" labelledBy="register-weaning-title">
      <div className="space-y-3 rounded-2xl border border-edge bg-surface-card p-5">
        <h2 id="register-weaning-title" className="text-lg font-bold text-content">
          Registrar destete
        </h2>
        <label className="flex flex-col gap-1 text-sm text-content-muted">
          Fecha real
          <input type="date" className={input} value={date} onChange={(e) => onDate(e.target.value)} />
        </label>
        <label className="flex flex-col gap-1 text-sm text-content-muted">
          Notas
          <textarea rows={3} className={input} value={notes} onChange={(e) => onNotes(e.target.value)} />
        </label>
        {error && (
          <p
            role="alert"
            className="rounded-lg border border-semantic-danger px-3 py-2 text-sm text-semantic-danger"
          >
            {error}
          </p>
        )}
        <div className="flex justify-end gap-2">
          <button
            type="button"
            onClick={onCancel}
            className="rounded-lg border border-edge px-3 py-1.5 text-sm text-content hover:bg-surface-hover"
          >
            Cancelar
          </button>
          <button
            type="button"
            onClick={onConfirm}
            className="rounded-lg bg-accent px-3 py-1.5 text-sm font-medium text-white"
          >
            Confirmar
          </button>
        </div>
      </div>
    </Modal>
  );
}
