import { useCallback, useEffect, useMemo, useState } from 'react';
import { failureText } from '@/ui/notices/failureText';
import { ConfirmModal, LoadFailure, ToastContainer, useConfirm, useToast } from '@/ui/notices';
import { EmployeeFormModal } from './components/EmployeeFormModal';
import { EmployeesTab } from './components/EmployeesTab';
import { LoanFormModal } from './components/LoanFormModal';
import { LoansTab } from './components/LoansTab';
import { PayrollPaymentModal } from './components/PayrollPaymentModal';
import { PayrollPeriodPicker } from './components/PayrollPeriodPicker';
import { PayrollReport } from './components/PayrollReport';
import { PayrollTab } from './components/PayrollTab';
import { money } from './components/personnelFormat';
import { defaultPayrollPeriod, formatPayrollPeriod, getOpenDebt } from './services/payrollCalculations';
import {
  deleteEmployee,
  deleteEmployeeLoan,
  loadEmployeeLoans,
  loadEmployees,
  loadPayrollEntries,
  saveEmployee,
  saveEmployeeLoan,
  setEmployeeActive,
} from './services/personnelService';
import { processPayrollPayment, type PayrollPaymentInput } from './services/processPayrollPayment';
import type { Employee, EmployeeLoan, PayrollEntry } from './services/personnelTypes';

type Tab = 'employees' | 'payroll' | 'loans' | 'report';

/** A failure toast, with the database's refusal when it says what to change, else what to do. */
const withRefusal = (failure: string, error: unknown) =>
  `${failure}: ${failureText(error, 'revisa tu conexión e inténtalo de nuevo.')}`;

const TABS: { key: Tab; label: string }[] = [
  { key: 'employees', label: 'Empleados' },
  { key: 'payroll', label: 'Nómina' },
  { key: 'loans', label: 'Préstamos' },
  { key: 'report', label: 'Reporte' },
];

type Dialog =
  | { kind: 'employee'; employee: Employee | null }
  | { kind: 'payment'; employee: Employee }
  | { kind: 'loan'; employee: Employee; loan: EmployeeLoan | null }
  | { kind: 'period' }
  | null;

/** The farm's staff, each one's payment for the period, loans and the payroll report. */
export default function PersonnelModule() {
  const toast = useToast();
  const { confirm, state: confirmState } = useConfirm();
  const [employees, setEmployees] = useState<Employee[]>([]);
  const [loans, setLoans] = useState<EmployeeLoan[]>([]);
  const [payments, setPayments] = useState<PayrollEntry[]>([]);
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<unknown>(null);
  const [tab, setTab] = useState<Tab>('employees');
  const [period, setPeriod] = useState(defaultPayrollPeriod);
  const [search, setSearch] = useState('');
  const [dialog, setDialog] = useState<Dialog>(null);
  const [saving, setSaving] = useState(false);

  const reload = useCallback(async () => {
    setLoading(true);
    try {
      const [e, l, p] = await Promise.all([loadEmployees(), loadEmployeeLoans(), loadPayrollEntries()]);
      setEmployees(e);
      setLoans(l);
      setPayments(p);
      setFailure(null);
    } catch (error) {
      // Staff, payments and loans that could not be read are shown as such, never as none.
      console.error('Error loading data:', error);
      setFailure(error ?? new Error());
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void reload();
  }, [reload]);

  const filtered = useMemo(() => {
    const needle = search.toLowerCase();
    return employees
      .filter((e) => e.nombre.toLowerCase().includes(needle))
      .sort((a, b) => a.nombre.localeCompare(b.nombre));
  }, [employees, search]);

  const activeCount = employees.filter((e) => e.activo).length;
  const pending = activeCount - payments.filter((p) => p.periodo === period).length;
  const totalDebt = loans.filter((l) => l.saldo_pendiente > 0).reduce((s, l) => s + l.saldo_pendiente, 0);
  const entryOf = (employee: Employee) =>
    payments.find((p) => p.personnel_id === employee.id && p.periodo === period) ?? null;
  const debtOf = (employee: Employee) => getOpenDebt(loans, employee.id);

  const saveEmployeeFlow = async (employee: Employee) => {
    if (saving) return;
    setSaving(true);
    try {
      await saveEmployee(employee);
      setDialog(null);
      await reload();
      toast.success('Empleado guardado');
    } catch (error) {
      console.error('Error saving employee:', error);
      toast.error(withRefusal('Error al guardar empleado', error));
    } finally {
      setSaving(false);
    }
  };

  const deleteEmployeeFlow = async (employee: Employee) => {
    const active = loans.filter((l) => l.personnel_id === employee.id && l.saldo_pendiente > 0).length;
    const ok = await confirm({
      title: '¿Eliminar Empleado?',
      type: 'danger',
      confirmText: 'Eliminar todo',
      cancelText: 'Cancelar',
      message:
        `¿Estás seguro de eliminar a ${employee.nombre}? Esta acción eliminará también su historial de nómina y préstamos.` +
        (active > 0 ? ` Tiene ${active} préstamo(s) activo(s) que también serán eliminados.` : ''),
    });
    if (!ok) return;
    try {
      await deleteEmployee(employee.id);
      await reload();
    } catch (error) {
      console.error('Error deleting employee:', error);
      toast.error(withRefusal('Error al eliminar empleado', error));
    }
  };

  const toggleActive = async (employee: Employee) => {
    try {
      await setEmployeeActive(employee.id, !employee.activo);
      await reload();
    } catch (error) {
      console.error('Error toggling status:', error);
      toast.error('Error al cambiar estado');
    }
  };

  // Each save resolves with null once stored, else with the failure its dialog shows in place.
  const pay = async (input: PayrollPaymentInput): Promise<string | null> => {
    try {
      await processPayrollPayment(input);
      setDialog(null);
      await reload();
      toast.success('Pago procesado correctamente');
      return null;
    } catch (error) {
      console.error('Error saving payroll:', error);
      toast.error(withRefusal('Error al procesar pago', error));
      return failureText(error, 'Revisa tu conexión e inténtalo de nuevo.');
    }
  };

  const saveLoanFlow = async (loan: EmployeeLoan): Promise<string | null> => {
    try {
      await saveEmployeeLoan(loan);
      setDialog(null);
      await reload();
      toast.success(loan.id ? 'Préstamo actualizado' : 'Préstamo registrado');
      return null;
    } catch (error) {
      console.error('Error saving loan:', error);
      toast.error(withRefusal('Error al guardar préstamo', error));
      return failureText(error, 'Revisa tu conexión e inténtalo de nuevo.');
    }
  };

  const deleteLoanFlow = async (loan: EmployeeLoan) => {
    const ok = await confirm({
      title: '¿Eliminar Préstamo?',
      type: 'danger',
      confirmText: 'Eliminar',
      cancelText: 'Cancelar',
      message: `¿Estás seguro de eliminar este préstamo de ${loan.descripcion} por $${loan.monto.toLocaleString()}?`,
    });
    if (!ok) return;
    try {
      await deleteEmployeeLoan(loan.id);
      await reload();
      toast.success('Préstamo eliminado');
    } catch (error) {
      console.error('Error deleting loan:', error);
      toast.error('Error al eliminar préstamo');
    }
  };

  if (loading) {
    return (
      <div className="flex justify-center p-12">
        <span
          className="h-8 w-8 animate-spin rounded-full border-2 border-accent border-t-transparent"
          aria-label="Cargando"
        />
        <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
      </div>
    );
  }

  return (
    <div className="space-y-6">
      <div className="flex flex-wrap items-center justify-between gap-4">
        <div>
          <h2 className="text-2xl font-bold text-content">Gestión de Personal</h2>
          {failure == null && (
            <p className="text-sm text-content-dim" data-testid="personnel-summary">
              {activeCount} empleados activos • Periodo: {formatPayrollPeriod(period)}
            </p>
          )}
        </div>
        <div className="flex flex-wrap gap-1" role="tablist">
          {TABS.map((t) => (
            <button
              key={t.key}
              type="button"
              role="tab"
              aria-selected={tab === t.key}
              onClick={() => setTab(t.key)}
              className={`rounded-lg px-4 py-2 text-sm font-semibold ${
                tab === t.key ? 'bg-accent text-white' : 'border border-edge text-content'
              }`}
            >
              {t.label}
            </button>
          ))}
        </div>
      </div>

      {failure != null ? (
        <LoadFailure title="No se pudo cargar el personal" failure={failure} onRetry={reload} />
      ) : (
        <>
          <div className="grid gap-3 sm:grid-cols-3">
            <Figure label="Empleados Activos" value={String(activeCount)} />
            <Figure label="Pagos Pendientes" value={String(pending)} />
            <Figure label="Deuda Total" value={money(totalDebt)} />
          </div>

          {tab === 'employees' && (
            <EmployeesTab
              employees={filtered}
              search={search}
              onSearch={setSearch}
              debtOf={debtOf}
              hasEntry={(e) => entryOf(e) !== null}
              onNew={() => setDialog({ kind: 'employee', employee: null })}
              onEdit={(employee) => setDialog({ kind: 'employee', employee })}
              onPay={(employee) => setDialog({ kind: 'payment', employee })}
              onLoan={(employee) => setDialog({ kind: 'loan', employee, loan: null })}
              onDelete={(employee) => void deleteEmployeeFlow(employee)}
              onToggleActive={(employee) => void toggleActive(employee)}
            />
          )}
          {tab === 'payroll' && (
            <PayrollTab
              employees={filtered}
              period={period}
              entryOf={entryOf}
              debtOf={debtOf}
              onPickPeriod={() => setDialog({ kind: 'period' })}
              onPay={(employee) => setDialog({ kind: 'payment', employee })}
            />
          )}
          {tab === 'loans' && (
            <LoansTab
              loans={loans}
              employees={employees}
              onEdit={(loan, employee) => setDialog({ kind: 'loan', employee, loan })}
              onDelete={(loan) => void deleteLoanFlow(loan)}
            />
          )}
          {tab === 'report' && (
            <PayrollReport
              payments={payments}
              employees={employees}
              period={period}
              onClose={() => setTab('employees')}
            />
          )}
        </>
      )}

      {dialog?.kind === 'employee' && (
        <EmployeeFormModal
          employee={dialog.employee}
          saving={saving}
          onSave={(e) => void saveEmployeeFlow(e)}
          onClose={() => setDialog(null)}
        />
      )}
      {dialog?.kind === 'payment' && (
        <PayrollPaymentModal
          employee={dialog.employee}
          loans={loans}
          entry={entryOf(dialog.employee)}
          period={period}
          onConfirm={pay}
          onClose={() => setDialog(null)}
        />
      )}
      {dialog?.kind === 'loan' && (
        <LoanFormModal
          employee={dialog.employee}
          loan={dialog.loan}
          onSave={saveLoanFlow}
          onClose={() => setDialog(null)}
        />
      )}
      {dialog?.kind === 'period' && (
        <PayrollPeriodPicker period={period} onConfirm={setPeriod} onClose={() => setDialog(null)} />
      )}
      <ConfirmModal {...confirmState} />
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </div>
  );
}

function Figure({ label, value }: { label: string; value: string }) {
  return (
    <div className="glass-card-static p-4">
      <div className="text-xs uppercase text-content-muted">{label}</div>
      <div className="text-2xl font-bold text-content">{value}</div>
    </div>
  );
}
