import { Calendar } from 'lucide-react';
import { formatPayrollPeriod } from '../services/payrollCalculations';
import type { Employee, PayrollEntry } from '../services/personnelTypes';
import { money } from './personnelFormat';

interface Props {
  employees: Employee[];
  period: string;
  entryOf: (employee: Employee) => PayrollEntry | null;
  debtOf: (employee: Employee) => number;
  onPickPeriod: () => void;
  onPay: (employee: Employee) => void;
}

export function PayrollTab({ employees, period, entryOf, debtOf, onPickPeriod, onPay }: Props) {
  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-center gap-3">
        <h3 className="font-bold text-content">Nómina del Periodo:</h3>
        <button
          type="button"
          onClick={onPickPeriod}
          className="flex items-center gap-2 rounded-lg border border-edge px-3 py-2 text-sm text-content"
        >
          <Calendar size={14} /> {formatPayrollPeriod(period)} ▾
        </button>
      </div>
      <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-3">
        {employees
          .filter((e) => e.activo)
          .map((employee) => {
            const entry = entryOf(employee);
            const debt = debtOf(employee);
            return (
              <div
                key={employee.id}
                className="glass-card-static space-y-2 p-4 text-content"
                data-testid="payroll-card"
              >
                <div className="flex items-start justify-between gap-2">
                  <div>
                    <div className="font-semibold">{employee.nombre || 'Sin nombre'}</div>
                    <div className="text-xs text-content-muted">{employee.cargo || '-'}</div>
                  </div>
                  <span
                    className={`rounded-full px-2 py-0.5 text-xs ${
                      entry
                        ? 'bg-semantic-success/15 text-semantic-success'
                        : 'bg-semantic-warning/15 text-semantic-warning'
                    }`}
                  >
                    {entry ? '✓ Pagado' : '⏳ Pendiente'}
                  </span>
                </div>
                <div className="text-sm">
                  Salario: <strong>{money(employee.salario_cop)}</strong>
                </div>
                {debt > 0 && (
                  <div className="text-sm text-semantic-danger">
                    Deuda: <strong>{money(debt)}</strong>
                  </div>
                )}
                {entry && (
                  <div className="text-sm">
                    Neto pagado: <strong>{money(entry.total_neto_cop)}</strong>
                  </div>
                )}
                <button
                  type="button"
                  onClick={() => onPay(employee)}
                  className="w-full rounded-lg bg-accent px-3 py-2 text-sm font-semibold text-white"
                >
                  {entry ? 'Editar Pago' : 'Procesar Pago'}
                </button>
              </div>
            );
          })}
      </div>
    </div>
  );
}
