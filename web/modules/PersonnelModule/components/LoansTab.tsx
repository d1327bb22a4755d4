import { useState } from 'react';
import { formatDateShort } from '@/platform/bridge/dates';
import type { Employee, EmployeeLoan } from '../services/personnelTypes';
import { INPUT_CLASS, money } from './personnelFormat';
import { ScrollTable } from '@/ui/tables';

interface Props {
  loans: EmployeeLoan[];
  employees: Employee[];
  onEdit: (loan: EmployeeLoan, employee: Employee) => void;
  onDelete: (loan: EmployeeLoan) => void;
}

type Status = 'all' | 'pending' | 'paid';

/** Share of the amount lent already repaid, as a whole percent (halves upward), at most 100. */
export function loanProgress(loan: EmployeeLoan): number {
  if (!loan.monto) return 100;
  const repaid = loan.pagos.reduce((sum, p) => sum + (Number(p.monto) || 0), 0);
  return Math.min(100, Math.floor((repaid / loan.monto) * 100 + 0.5));
}

export function LoansTab({ loans, employees, onEdit, onDelete }: Props) {
  const [employeeId, setEmployeeId] = useState('');
  const [status, setStatus] = useState<Status>('all');
  const owing = loans.filter((l) => l.saldo_pendiente > 0);
  const shown = loans
    .filter((l) => !employeeId || l.personnel_id === employeeId)
    .filter((l) =>
      status === 'pending' ? l.saldo_pendiente > 0 : status === 'paid' ? l.saldo_pendiente === 0 : true,
    )
    .sort((a, b) => b.saldo_pendiente - a.saldo_pendiente);
  const nameOf = (id: string) => employees.find((e) => e.id === id)?.nombre || 'Desconocido';

  return (
    <div className="space-y-4">
      <div className="grid gap-3 sm:grid-cols-3">
        <Figure label="Deuda Total" value={money(owing.reduce((s, l) => s + l.saldo_pendiente, 0))} />
        <Figure label="Préstamos Activos" value={String(owing.length)} />
        <Figure label="Pagados" value={String(loans.filter((l) => l.saldo_pendiente === 0).length)} />
      </div>
      <div className="flex flex-wrap gap-2">
        <select
          aria-label="Empleado"
          className={`${INPUT_CLASS} max-w-xs`}
          value={employeeId}
          onChange={(e) => setEmployeeId(e.target.value)}
        >
          <option value="">Todos los empleados</option>
          {employees.map((e) => (
            <option key={e.id} value={e.id}>
              {e.nombre || 'Sin nombre'}
            </option>
          ))}
        </select>
        <select
          aria-label="Estado"
          className={`${INPUT_CLASS} max-w-xs`}
          value={status}
          onChange={(e) => setStatus(e.target.value as Status)}
        >
          <option value="all">Todos</option>
          <option value="pending">Pendientes</option>
          <option value="paid">Pagados</option>
        </select>
      </div>
      <div className="glass-card-static">
        <ScrollTable>
          {shown.length === 0 ? (
            <div className="p-8 text-center text-content-dim">
              <div className="text-3xl">💳</div>
              <p>No hay préstamos registrados</p>
            </div>
          ) : (
            <table className="w-full text-sm text-content">
              <thead>
                <tr className="border-b border-edge text-left text-xs uppercase text-content-muted">
                  <th className="p-3">Empleado</th>
                  <th className="p-3">Descripción</th>
                  <th className="p-3 text-right">Monto</th>
                  <th className="p-3 text-right">Saldo</th>
                  <th className="p-3">Progreso</th>
                  <th className="p-3">Acciones</th>
                </tr>
              </thead>
              <tbody>
                {shown.map((loan) => {
                  const progress = loanProgress(loan);
                  const employee = employees.find((e) => e.id === loan.personnel_id);
                  return (
                    <tr key={loan.id} className="border-b border-edge" data-testid="loan-row">
                      <td className="p-3">{nameOf(loan.personnel_id)}</td>
                      <td className="p-3">
                        <div>{loan.descripcion}</div>
                        <div className="text-xs text-content-muted">{formatDateShort(loan.fecha)}</div>
                      </td>
                      <td className="p-3 text-right">{money(loan.monto)}</td>
                      <td className="p-3 text-right">
                        {loan.saldo_pendiente === 0 ? (
                          <span className="text-semantic-success">✓ PAGADO</span>
                        ) : (
                          money(loan.saldo_pendiente)
                        )}
                      </td>
                      <td className="p-3">
                        <div className="flex items-center gap-2">
                          <div className="h-2 w-24 overflow-hidden rounded-full bg-edge">
                            <div className="h-full bg-accent" style={{ width: `${progress}%` }} />
                          </div>
                          <span className="text-xs">{progress}%</span>
                        </div>
                      </td>
                      <td className="p-3">
                        <div className="flex gap-1">
                          <button
                            type="button"
                            title="Editar préstamo"
                            aria-label="Editar préstamo"
                            onClick={() => employee && onEdit(loan, employee)}
                          >
                            ✏️
                          </button>
                          {loan.saldo_pendiente !== 0 && (
                            <button
                              type="button"
                              title="Eliminar préstamo"
                              aria-label="Eliminar préstamo"
                              onClick={() => onDelete(loan)}
                            >
                              🗑️
                            </button>
                          )}
                        </div>
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          )}
        </ScrollTable>
      </div>
    </div>
  );
}

function Figure({ label, value }: { label: string; value: string }) {
  return (
    <div className="glass-card-static p-4">
      <div className="text-xs uppercase text-content-muted">{label}</div>
      <div className="text-xl font-bold text-content">{value}</div>
    </div>
  );
}
