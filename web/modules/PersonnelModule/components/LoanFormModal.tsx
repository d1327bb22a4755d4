import { useState, type FormEvent } from 'react';
import { Modal } from '@/ui/dialogs';
import { ToastContainer, useToast } from '@/ui/notices';
import { farmToday, toDisplayDate, toIsoDate } from '@/platform/bridge/dates';
import type { Employee, EmployeeLoan } from '../services/personnelTypes';
import { BUTTON_PRIMARY, BUTTON_SECONDARY, INPUT_CLASS } from './personnelFormat';

interface Props {
  employee: Employee;
  loan: EmployeeLoan | null;
  onSave: (loan: EmployeeLoan) => void;
  onClose: () => void;
}

export function LoanFormModal({ employee, loan, onSave, onClose }: Props) {
  const toast = useToast();
  const editing = Boolean(loan?.id);
  const [fecha, setFecha] = useState(loan?.fecha ? toIsoDate(loan.fecha) : farmToday());
  const [monto, setMonto] = useState(loan ? String(loan.monto) : '');
  const [descripcion, setDescripcion] = useState(loan?.descripcion ?? 'Préstamo');

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const amount = Number(monto);
    if (monto.trim() === '' || !Number.isFinite(amount) || amount <= 0) {
      toast.error('Ingrese un monto válido');
      return;
    }
    onSave({
      id: loan?.id ?? '',
      personnel_id: employee.id,
      fecha: toDisplayDate(fecha),
      monto: amount,
      descripcion,
      // The database moves the balance by a corrected amount; a new loan owes all of it.
      saldo_pendiente: loan ? loan.saldo_pendiente : amount,
      pagos: loan?.pagos ?? [],
    });
  };

  const amount = Number(monto);
  return (
    <Modal isOpen onClose={onClose} size="md" labelledBy="loan-form-title">
      <form onSubmit={submit} className="glass-card-static space-y-4 p-6" noValidate>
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
              value={monto}
              onChange={(e) => setMonto(e.target.value)}
            />
          </span>
        </label>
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
          <button type="submit" className={BUTTON_PRIMARY}>
            {editing ? 'Guardar Cambios' : 'Guardar Préstamo'}
          </button>
        </div>
      </form>
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </Modal>
  );
}
