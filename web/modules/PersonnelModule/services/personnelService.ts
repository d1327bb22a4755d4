// The farm's employees, their loans and payroll entries. Loads are filtered by the user and the
// active farm; the writes that must hold together (a repayment and its balance, a payment and
// its deduction, an employee and all its rows) are one database function each.
import { supabase } from '@/core/supabase';
import { getServiceContext, haciendaScope, withHacienda } from '@/core/serviceContext';
import { toIsoDate } from '@/platform/bridge/dates';
import { mapEmployeeFromDB, mapLoanFromDB, mapPayrollFromDB, toStoredDate } from './personnelMappers';
import type { DbRow, Employee, EmployeeLoan, PayrollEntry } from './personnelTypes';

const isNew = (id: string | undefined) => !id || id.startsWith('temp_');

const asNumber = (value: unknown) => {
  const n = typeof value === 'number' ? value : Number(value);
  return value === null || value === undefined || value === '' || !Number.isFinite(n) ? 0 : n;
};

interface SaveTexts {
  insertLog?: string;
  updateLog?: string;
  emptyInsert: string;
  emptyFallback: string;
}

/** Inserts a new record, or updates it by id and inserts it under that id when it is gone. */
async function saveRow<T>(
  table: string,
  id: string | undefined,
  row: DbRow,
  map: (row: DbRow) => T,
  texts: SaveTexts,
): Promise<T> {
  if (isNew(id)) {
    const { data, error } = await supabase.from(table).insert(row).select();
    if (error) {
      if (texts.insertLog) console.error(texts.insertLog, error);
      throw error;
    }
    const rows = (data ?? []) as DbRow[];
    if (!rows[0]) throw new Error(texts.emptyInsert);
    return map(rows[0]);
  }
  const { data, error } = await supabase.from(table).update(row).eq('id', id).select();
  if (error) {
    if (texts.updateLog) console.error(texts.updateLog, error);
    throw error;
  }
  const updated = (data ?? []) as DbRow[];
  if (updated[0]) return map(updated[0]);
  const inserted = await supabase
    .from(table)
    .insert({ ...row, id })
    .select();
  if (inserted.error) {
    if (texts.insertLog) console.error(texts.insertLog, inserted.error);
    throw inserted.error;
  }
  const rows = (inserted.data ?? []) as DbRow[];
  if (!rows[0]) throw new Error(texts.emptyFallback);
  return map(rows[0]);
}

export async function loadEmployees(): Promise<Employee[]> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await withHacienda(
    supabase.from('personnel').select('*').eq('user_id', userId),
    haciendaId,
  ).order('nombre', { ascending: true });
  if (error) {
    console.error('❌ Error loading employees:', error);
    throw error;
  }
  return ((data ?? []) as DbRow[]).map(mapEmployeeFromDB);
}

export async function saveEmployee(employee: Employee): Promise<Employee> {
  const { userId, haciendaId } = await getServiceContext();
  const stored = toStoredDate(employee.fecha_ingreso ?? '');
  const row: DbRow = {
    nombre: employee.nombre,
    documento: employee.documento,
    cargo: employee.cargo,
    fecha_ingreso: stored || null,
    fecha_inicio: stored || null,
    activo: employee.activo ?? true,
    salario_cop: asNumber(employee.salario_cop),
    salario_usd_efectivo: asNumber(employee.salario_usd_efectivo),
    pago_bs_monto: asNumber(employee.salario_bs),
    user_id: userId,
    ...haciendaScope(haciendaId),
  };
  return saveRow('personnel', employee.id, row, mapEmployeeFromDB, {
    insertLog: '❌ Error inserting employee:',
    updateLog: '❌ Error updating employee:',
    emptyInsert: 'No se pudo crear el empleado',
    emptyFallback: 'No se pudo crear el empleado (respuesta vacia)',
  });
}

/** The employee with its repayments, loans and payroll rows: all of them or none. */
export async function deleteEmployee(id: string): Promise<void> {
  await getServiceContext();
  const { error } = await supabase.rpc('delete_employee', { p_personnel_id: id });
  if (error) throw error;
}

export async function setEmployeeActive(id: string, activo: boolean): Promise<void> {
  const { error } = await supabase.from('personnel').update({ activo }).eq('id', id);
  if (error) throw error;
}

export async function loadEmployeeLoans(): Promise<EmployeeLoan[]> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await withHacienda(
    supabase.from('loans').select('*, loan_payments(*)').eq('user_id', userId),
    haciendaId,
  )
    // The order in which a payment's deduction repays the loans, so the dialog splits it as the
    // database will.
    .order('fecha', { ascending: false })
    .order('created_at', { ascending: false })
    .order('id', { ascending: true });
  if (error) {
    console.error('❌ Error loading loans:', error);
    throw error;
  }
  return ((data ?? []) as DbRow[]).map(mapLoanFromDB);
}

export async function saveEmployeeLoan(loan: EmployeeLoan): Promise<EmployeeLoan> {
  const { userId, haciendaId } = await getServiceContext();
  const monto = asNumber(loan.monto);
  const pending =
    typeof loan.saldo_pendiente === 'number' && Number.isFinite(loan.saldo_pendiente)
      ? loan.saldo_pendiente
      : monto;
  const row: DbRow = {
    personnel_id: loan.personnel_id,
    fecha: toStoredDate(loan.fecha ?? ''),
    monto_original: monto,
    descripcion: loan.descripcion || 'Préstamo',
    monto_pendiente: pending,
    moneda: 'COP',
    user_id: userId,
    ...haciendaScope(haciendaId),
  };
  const saved = await saveRow('loans', loan.id, row, mapLoanFromDB, {
    insertLog: '❌ Error inserting loan:',
    updateLog: '❌ Error updating loan:',
    emptyInsert: 'No se pudo crear el préstamo',
    emptyFallback: 'No se pudo crear el prestamo (respuesta vacia)',
  });
  return { ...saved, pagos: [] };
}

export async function deleteEmployeeLoan(id: string): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const { error } = await withHacienda(
    supabase.from('loans').delete().eq('id', id).eq('user_id', userId),
    haciendaId,
  );
  if (error) throw error;
}

export interface LoanRepayment {
  fecha: string;
  monto: number;
  payroll_id?: string;
}

/**
 * One repayment and the lower balance (never below 0), together. The repayment's id is made
 * here, so a retry after a lost answer records it once.
 */
export async function addLoanPayment(loanId: string, payment: LoanRepayment, id = crypto.randomUUID()) {
  const { error } = await supabase.rpc('add_loan_payment', {
    p_id: id,
    p_loan_id: loanId,
    p_fecha: toIsoDate(payment.fecha),
    p_monto: payment.monto,
    p_payroll_id: payment.payroll_id ?? null,
  });
  if (error) {
    console.error('Error inserting loan payment:', error);
    throw error;
  }
}

export async function loadPayrollEntries(): Promise<PayrollEntry[]> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await withHacienda(
    supabase.from('payroll_payments').select('*').eq('user_id', userId),
    haciendaId,
  ).order('fecha_pago', { ascending: false });
  if (error) {
    console.error('Error loading payroll:', error);
    throw error;
  }
  return ((data ?? []) as DbRow[]).map(mapPayrollFromDB);
}

export async function savePayrollEntry(entry: PayrollEntry): Promise<PayrollEntry> {
  const { userId, haciendaId } = await getServiceContext();
  const row: DbRow = {
    personnel_id: entry.personnel_id,
    periodo: entry.periodo,
    fecha_pago: toIsoDate(entry.fecha_pago),
    salario_base_cop: entry.salario_base_cop,
    salario_usd_efectivo: entry.salario_usd_efectivo,
    dias_no_trabajados: entry.dias_no_trabajados,
    descuento_dias: entry.descuento_dias,
    abono_prestamo: entry.abono_prestamo,
    total_neto_cop: entry.total_neto_cop,
    total_neto_usd: entry.total_neto_usd,
    notas: entry.notas,
    user_id: userId,
    ...haciendaScope(haciendaId),
  };
  return saveRow('payroll_payments', entry.id, row, mapPayrollFromDB, {
    emptyInsert: 'No se pudo crear el pago de nómina',
    emptyFallback: 'No se pudo crear el pago de nomina (respuesta vacia)',
  });
}
