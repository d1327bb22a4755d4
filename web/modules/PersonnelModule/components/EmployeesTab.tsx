import type { Employee } from '../services/personnelTypes';
import { INPUT_CLASS, money } from './personnelFormat';
import { ScrollTable } from '@/ui/tables';

interface Props {
  employees: Employee[];
  search: string;
  onSearch: (text: string) => void;
  debtOf: (employee: Employee) => number;
  hasEntry: (employee: Employee) => boolean;
  onNew: () => void;
  onEdit: (employee: Employee) => void;
  onPay: (employee: Employee) => void;
  onLoan: (employee: Employee) => void;
  onDelete: (employee: Employee) => void;
  onToggleActive: (employee: Employee) => void;
}

const ICON_BUTTON = 'rounded-md border border-edge px-2 py-1 text-sm text-content hover:bg-surface-hover';

export function EmployeesTab(props: Props) {
  const { employees, search } = props;
  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-center gap-3">
        <input
          aria-label="Buscar empleado"
          placeholder="🔍 Buscar empleado..."
          value={search}
          onChange={(e) => props.onSearch(e.target.value)}
          className={`${INPUT_CLASS} max-w-xs`}
        />
        <button
          type="button"
          onClick={props.onNew}
          className="rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white"
        >
          ➕ Nuevo Empleado
        </button>
      </div>
      <div className="glass-card-static">
        <ScrollTable>
          <table className="w-full text-sm text-content">
            <thead>
              <tr className="border-b border-edge text-left text-xs uppercase text-content-muted">
                <th className="p-3">Empleado</th>
                <th className="p-3">Cargo</th>
                <th className="p-3 text-right">Salario COP</th>
                <th className="p-3 text-right">USD Efec.</th>
                <th className="p-3 text-right">Deuda</th>
                <th className="p-3">Estado</th>
                <th className="p-3">Acciones</th>
              </tr>
            </thead>
            <tbody>
              {employees.map((employee) => {
                const debt = props.debtOf(employee);
                const paid = props.hasEntry(employee);
                return (
                  <tr key={employee.id} className="border-b border-edge" data-testid="employee-row">
                    <td className="p-3">
                      <div className="flex items-center gap-3">
                        <span className="flex h-8 w-8 items-center justify-center rounded-full bg-accent/20 font-bold text-accent">
                          {employee.nombre.charAt(0) || '?'}
                        </span>
                        <div>
                          <div className="font-semibold">{employee.nombre || 'Sin nombre'}</div>
                          <div className="text-xs text-content-muted">{employee.documento}</div>
                        </div>
                      </div>
                    </td>
                    <td className="p-3">{employee.cargo || '-'}</td>
                    <td className="p-3 text-right">{money(employee.salario_cop)}</td>
                    <td className="p-3 text-right">
                      {employee.salario_usd_efectivo ? `$${employee.salario_usd_efectivo}` : '-'}
                    </td>
                    <td className="p-3 text-right">
                      {debt > 0 ? (
                        <span className="text-semantic-danger">{money(debt)}</span>
                      ) : (
                        <span className="text-semantic-success">✓</span>
                      )}
                    </td>
                    <td className="p-3">
                      <button
                        type="button"
                        onClick={() => props.onToggleActive(employee)}
                        className={`rounded-full px-3 py-1 text-xs font-semibold ${
                          employee.activo
                            ? 'bg-semantic-success/15 text-semantic-success'
                            : 'bg-content-muted/15 text-content-muted'
                        }`}
                      >
                        {employee.activo ? 'Activo' : 'Inactivo'}
                      </button>
                    </td>
                    <td className="p-3">
                      <div className="flex gap-1">
                        <button
                          type="button"
                          className={ICON_BUTTON}
                          title={paid ? 'Editar pago' : 'Procesar pago'}
                          aria-label={paid ? 'Editar pago' : 'Procesar pago'}
                          onClick={() => props.onPay(employee)}
                        >
                          {paid ? '✓' : '$'}
                        </button>
                        <button
                          type="button"
                          className={ICON_BUTTON}
                          title="Editar"
                          aria-label="Editar"
                          onClick={() => props.onEdit(employee)}
                        >
                          ✎
                        </button>
                        <button
                          type="button"
                          className={ICON_BUTTON}
                          title="Agregar préstamo"
                          aria-label="Agregar préstamo"
                          onClick={() => props.onLoan(employee)}
                        >
                          ➕
                        </button>
                        <button
                          type="button"
                          className={ICON_BUTTON}
                          title="Eliminar"
                          aria-label="Eliminar"
                          onClick={() => props.onDelete(employee)}
                        >
                          🗑️
                        </button>
                      </div>
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
          {employees.length === 0 && (
            <div className="p-8 text-center text-content-dim">
              <div>—</div>
              <p>No hay empleados {search ? 'que coincidan' : 'registrados'}</p>
            </div>
          )}
        </ScrollTable>
      </div>
    </div>
  );
}
