import { useState, type FormEvent } from 'react';
import { Modal } from '@/ui/dialogs';
import { ToastContainer, useToast } from '@/ui/notices';
import { farmToday, toDisplayDate, toIsoDate } from '@/platform/bridge/dates';
import type { Employee } from '../services/personnelTypes';
import { BUTTON_PRIMARY, BUTTON_SECONDARY, INPUT_CLASS } from './personnelFormat';

interface Props {
  employee: Employee | null;
  saving: boolean;
  onSave: (employee: Employee) => void;
  onClose: () => void;
}

const numberOr0 = (text: string) => {
  const n = Number(text);
  return text.trim() === '' || !Number.isFinite(n) ? 0 : n;
};

export function EmployeeFormModal({ employee, saving, onSave, onClose }: Props) {
  const toast = useToast();
  const [nombre, setNombre] = useState(employee?.nombre ?? '');
  const [documento, setDocumento] = useState(employee?.documento ?? '');
  const [cargo, setCargo] = useState(employee?.cargo ?? '');
  const [fecha, setFecha] = useState(
    employee?.fecha_ingreso ? toIsoDate(employee.fecha_ingreso) : farmToday(),
  );
  const [salarioCop, setSalarioCop] = useState(String(employee?.salario_cop ?? 0));
  const [salarioUsd, setSalarioUsd] = useState(String(employee?.salario_usd_efectivo ?? 0));
  const [activo, setActivo] = useState(employee?.activo ?? true);

  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (!nombre.trim() || !cargo.trim()) {
      toast.error('Nombre y cargo son obligatorios');
      return;
    }
    onSave({
      id: employee?.id ?? '',
      nombre,
      documento: documento.trim() ? documento : '',
      cargo,
      fecha_ingreso: toDisplayDate(fecha),
      activo,
      salario_cop: Math.max(0, numberOr0(salarioCop)),
      salario_usd_efectivo: Math.max(0, numberOr0(salarioUsd)),
      salario_bs: employee?.salario_bs ?? 0,
    });
  };

  return (
    <Modal isOpen onClose={onClose} size="lg" labelledBy="employee-form-title">
      <form onSubmit={submit} className="glass-card-static space-y-4 p-6" noValidate>
        <h3 id="employee-form-title" className="text-lg font-bold text-content">
          {employee ? '✏️ Editar Empleado' : '➕ Nuevo Empleado'}
        </h3>
        <label className="block text-sm text-content-dim">
          Nombre Completo *
          <input
            className={INPUT_CLASS}
            required
            value={nombre}
            onChange={(e) => setNombre(e.target.value)}
          />
        </label>
        <div className="grid grid-cols-2 gap-3">
          <label className="block text-sm text-content-dim">
            Documento
            <input
              className={INPUT_CLASS}
              placeholder="V-12345678"
              value={documento}
              onChange={(e) => setDocumento(e.target.value)}
            />
          </label>
          <label className="block text-sm text-content-dim">
            Cargo *
            <input
              className={INPUT_CLASS}
              required
              placeholder="Ej: Vaquero"
              value={cargo}
              onChange={(e) => setCargo(e.target.value)}
            />
          </label>
        </div>
        <label className="block text-sm text-content-dim">
          Fecha de Ingreso
          <input
            type="date"
            className={INPUT_CLASS}
            value={fecha}
            onChange={(e) => setFecha(e.target.value)}
          />
        </label>
        <div className="grid grid-cols-2 gap-3">
          <label className="block text-sm text-content-dim">
            Salario Quincenal (COP) *
            <span className="flex items-center gap-1">
              <span>$</span>
              <input
                type="number"
                min={0}
                className={INPUT_CLASS}
                placeholder="2000000"
                value={salarioCop}
                onChange={(e) => setSalarioCop(e.target.value)}
              />
            </span>
            <span className="text-xs text-content-muted">Salario base por quincena</span>
          </label>
          <label className="block text-sm text-content-dim">
            Pago en USD Efectivo (Opcional)
            <span className="flex items-center gap-1">
              <span>$</span>
              <input
                type="number"
                min={0}
                className={INPUT_CLASS}
                placeholder="0"
                value={salarioUsd}
                onChange={(e) => setSalarioUsd(e.target.value)}
              />
            </span>
            <span className="text-xs text-content-muted">
              Si aplica, cantidad en USD que recibe en efectivo
            </span>
          </label>
        </div>
        <label className="flex items-center gap-2 text-sm text-content">
          <input type="checkbox" checked={activo} onChange={(e) => setActivo(e.target.checked)} />
          Empleado activo
        </label>
        <div className="flex justify-end gap-2">
          <button type="button" className={BUTTON_SECONDARY} onClick={onClose}>
            Cancelar
          </button>
          <button type="submit" className={BUTTON_PRIMARY} disabled={saving}>
            {employee ? 'Guardar Cambios' : 'Crear Empleado'}
          </button>
        </div>
      </form>
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </Modal>
  );
}
