import { useState } from 'react';
import { Button, DialogCard, Field, inputClass } from './pieces';

export function DryOffDialog({
  isOpen,
  date,
  notes,
  onDate,
  onNotes,
  onConfirm,
  onClose,
}: {
  isOpen: boolean;
  date: string;
  notes: string;
  onDate: (date: string) => void;
  onNotes: (notes: string) => void;
  onConfirm: () => Promise<void>;
  onClose: () => void;
}) {
  const [busy, setBusy] = useState(false);
  return (
    <DialogCard isOpen={isOpen} title="Registrar Secado" onClose={onClose}>
      <div className="flex flex-col gap-3">
        <p className="text-sm text-content-muted">
          Marca esta lactancia como seca. Se puede reactivar manualmente desde la lista de lactaciones.
        </p>
        <Field label="Fecha de Secado">
          <input type="date" value={date} onChange={(e) => onDate(e.target.value)} className={inputClass} />
        </Field>
        <Field label="Notas">
          <textarea
            rows={2}
            placeholder="Motivo del secado..."
            value={notes}
            onChange={(e) => onNotes(e.target.value)}
            className={inputClass}
          />
        </Field>
        <div className="flex justify-end gap-2">
          <Button onClick={onClose}>Cancelar</Button>
          <Button
            primary
            disabled={busy}
            onClick={async () => {
              setBusy(true);
              await onConfirm();
              setBusy(false);
            }}
          >
            {busy ? 'Guardando...' : 'Confirmar Secado'}
          </Button>
        </div>
      </div>
    </DialogCard>
  );
}
