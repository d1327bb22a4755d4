import { useState, type FormEvent } from 'react';
import { Modal } from '@/ui/dialogs';
import { ToastContainer, useToast } from '@/ui/notices';
import { farmToday, toDisplayDate, toIsoDate } from '@/platform/bridge/dates';
import type { Employee, EmployeeLoan } from '../services/personnelTypes';
import { BUTTON_PRIMARY, BUTTON_SECONDARY, INPUT_CLASS } from './personnelFormat';

interface Props {
  employee: Employee;
  loan: EmployeeLoan | null;
  /** Resolves with null once stored, else with the refusal shown under the amount. */
  onSave: (loan: EmployeeLoan) => Promise<string | null>;
  onClose: () => void;
}

export function LoanFormModal({ employee, loan, onSave, onClose }: Props) {
  const toast = useToast();
  const editing = Boolean(loan?.id);
  const [fecha, setFecha] = useState(loan?.fecha ? toIsoDate(loan.fecha) : farmToday());
  const [monto, setMonto] = useState(loan ? String(loan.monto) : '');
  const [descripcion, setDescripcion] = useState(loan?.descripcion ?? 'Préstamo');
  const [refusal, setRefusal] = useState('');
  const [saving, setSaving] = useState(false);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (saving) return;
    const amount = Number(monto);
    if (monto.trim() === '' || !Number.isFinite(amount) || amount <= 0) {
      toast.error('Ingrese un monto válido');
      return;
    }
    setSaving(true);
    setRefusal('');
    const failed = await onSave({
      id: loan?.id ?? '',
      personnel_id: employee.id,
      fecha: toDisplayDate(fecha),
      monto: amount,
      descripcion,
      // The database moves the balance by a corrected amount; a new loan owes all of it.
      saldo_pendiente: loan ? loan.saldo_pendiente : amount,
      pagos: loan?.pagos ?? [],
    });
    // Stored, the form closes; refused, it stays with what was typed.
    if (failed !== null) {
      setRefusal(failed);
      setSaving(false);
    }
  };

  const amount = Number(monto);
  return (
    <Modal isOpen onClose={onClose} size="md" labelledBy="loan-form-title">
      <form onSubmit={(e) => void submit(e)} className="glass-card-static space-y-4 p-6" noValidate>
        <div>
          <h3 id="loan-form-title" className="text-lg font-bold text-content">
            {editing ? '✏️ Editar Préstamo' : '➕ Nuevo Préstamo'}
          </h3>
          <p className="text-sm text-content-dim">Para: {employee.nombre}</p>
        </div>
        <label className="block text-sm text-content-dim">
          Fecha
          <input
            type="date"
            required
            className={INPUT_CLASS}
            value={fecha}
            onChange={(e) => setFecha(e.target.value)}
          />
        </label>
        <label className="block text-sm text-content-dim">
          Monto (COP)
          <span className="flex items-center gap-1">
            <span>$</span>
            <input
              type="number"
              min={1}
              required
              className={INPUT_CLASS}
              placeholder="500000"
              aria-invalid={refusal ? true : undefined}
              aria-describedby={refusal ? 'loan-refusal' : undefined}
              value={monto}
              onChange={(e) => setMonto(e.target.value)}
            />
          </span>
        </label>
        {refusal && (
          <p id="loan-refusal" role="alert" className="text-xs text-semantic-danger">
            {refusal}
          </p>
        )}
        <label className="block text-sm text-content-dim">
          Descripción
          <input
            className={INPUT_CLASS}
            placeholder="Ej: Préstamo para moto"
            value={descripcion}
            onChange={(e) => setDescripcion(e.target.value)}
          />
        </label>
        {monto !== '' && (
          <div className="rounded-lg bg-accent/10 p-3 text-sm text-content">
            Préstamo a registrar:{' '}
            <strong>${(Number.isFinite(amount) ? amount : 0).toLocaleString()} COP</strong>
          </div>
        )}
        <div className="flex justify-end gap-2">
          <button type="button" className={BUTTON_SECONDARY} onClick={onClose}>
            Cancelar
          </button>
          <button type="submit" className={BUTTON_PRIMARY} disabled={saving}>
            {editing ? 'Guardar Cambios' : 'Guardar Préstamo'}
          </button>
        </div>
      </form>
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </Modal>
  );
}
