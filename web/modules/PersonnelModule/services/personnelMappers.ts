// Table rows into the screen's records. Older rows name some columns differently; each field
// reads its names in a fixed order.
import { farmToday, toDisplayDate } from '@/platform/bridge/dates';
import type {
  DbRow,
  Employee,
  EmployeeLoan,
  EmployeeLoanPayment,
  HostPersonnel,
  PayrollEntry,
} from './personnelTypes';

const text = (value: unknown): string => (value === null || value === undefined ? '' : String(value));

const present = (value: unknown) => value !== null && value !== undefined;

/** The first present value as a number; 0 when none is present or it is not a number. */
function firstPresentNumber(row: DbRow, keys: string[]): number {
  const key = keys.find((k) => present(row[k]));
  if (!key) return 0;
  const n = Number(row[key]);
  return Number.isFinite(n) ? n : 0;
}

/** The first value that is neither empty nor zero, as a number; else 0. */
function firstNonZeroNumber(row: DbRow, keys: string[]): number {
  for (const key of keys) {
    const n = Number(row[key]);
    if (present(row[key]) && row[key] !== '' && Number.isFinite(n) && n !== 0) return n;
  }
  return 0;
}

const firstNonEmptyText = (row: DbRow, key: string) => text(row[key]);

const displayOrToday = (value: unknown) =>
  text(value) ? toDisplayDate(text(value)) : toDisplayDate(farmToday());

export function mapEmployeeFromDB(row: DbRow | null | undefined): Employee {
  if (!row) throw new Error('mapEmployeeFromDB: fila nula o indefinida');
  return {
    id: text(row.id),
    nombre: text(row.nombre),
    documento: text(row.documento),
    cargo: text(row.cargo),
    fecha_ingreso: displayOrToday(text(row.fecha_ingreso) || text(row.fecha_inicio)),
    activo: present(row.activo) ? Boolean(row.activo) : true,
    salario_cop: firstPresentNumber(row, ['salario_cop', 'pago_cop_monto', 'salary_cop']),
    salario_usd_efectivo: firstPresentNumber(row, ['salario_usd_efectivo', 'pago_usd_monto', 'salary_usd']),
    salario_bs: firstPresentNumber(row, ['salario_bs', 'pago_bs_monto']),
  };
}

function mapLoanPayment(row: DbRow): EmployeeLoanPayment {
  const payment: EmployeeLoanPayment = {
    fecha: toDisplayDate(text(row.fecha)),
    monto: firstPresentNumber(row, ['monto']),
  };
  if (present(row.id)) payment.id = text(row.id);
  if (present(row.payroll_id)) payment.payroll_id = text(row.payroll_id);
  return payment;
}

export function mapLoanFromDB(row: DbRow | null | undefined): EmployeeLoan {
  if (!row) throw new Error('mapLoanFromDB: fila nula o indefinida');
  const monto = firstPresentNumber(row, ['monto_original', 'monto']);
  const pending = ['monto_pendiente', 'saldo_pendiente'].some((k) => present(row[k]))
    ? firstPresentNumber(row, ['monto_pendiente', 'saldo_pendiente'])
    : monto;
  const payments = Array.isArray(row.loan_payments) ? (row.loan_payments as DbRow[]) : [];
  return {
    id: text(row.id),
    personnel_id: text(row.personnel_id),
    fecha: displayOrToday(row.fecha),
    monto,
    descripcion: text(row.descripcion) || 'Préstamo',
    saldo_pendiente: pending,
    pagos: payments.map(mapLoanPayment),
  };
}

export function mapPayrollFromDB(row: DbRow | null | undefined): PayrollEntry {
  if (!row) throw new Error('mapPayrollFromDB: fila nula o indefinida');
  const entry: PayrollEntry = {
    personnel_id: firstNonEmptyText(row, 'personnel_id'),
    periodo: firstNonEmptyText(row, 'periodo'),
    notas: firstNonEmptyText(row, 'notas'),
    fecha_pago: displayOrToday(row.fecha_pago),
    salario_base_cop: firstNonZeroNumber(row, ['salario_base_cop', 'salary_base_cop']),
    salario_bs: firstNonZeroNumber(row, ['salario_bs', 'monto_bs']),
    total_neto_bs: firstNonZeroNumber(row, ['total_neto_bs', 'neto_bs']),
    salario_usd_efectivo: firstNonZeroNumber(row, ['salario_usd_efectivo']),
    dias_no_trabajados: firstNonZeroNumber(row, ['dias_no_trabajados']),
    descuento_dias: firstNonZeroNumber(row, ['descuento_dias']),
    abono_prestamo: firstNonZeroNumber(row, ['abono_prestamo']),
    total_neto_cop: firstNonZeroNumber(row, ['total_neto_cop']),
    total_neto_usd: firstNonZeroNumber(row, ['total_neto_usd']),
    tasa_bcv: firstNonZeroNumber(row, ['tasa_bcv']),
  };
  if (present(row.id)) entry.id = text(row.id);
  return entry;
}

const numberOr0 = (value: unknown) => {
  const n = Number(value);
  return value === null || value === undefined || value === '' || !Number.isFinite(n) ? 0 : n;
};

export function toHostPersonnel(employee: Employee): HostPersonnel {
  const bs = numberOr0(employee.salario_bs);
  return {
    id: employee.id,
    nombre: employee.nombre,
    documento: employee.documento,
    cargo: employee.cargo,
    fecha_inicio: employee.fecha_ingreso,
    pago_cop_monto: numberOr0(employee.salario_cop),
    pago_cop_pct: 100,
    pago_usd_monto: numberOr0(employee.salario_usd_efectivo),
    pago_usd_pct: 0,
    pago_bs_monto: bs,
    pago_bs_pct: bs !== 0 ? 100 : 0,
  };
}

export function fromHostPersonnel(host: HostPersonnel): Employee {
  return {
    id: host.id,
    nombre: host.nombre,
    documento: host.documento,
    cargo: host.cargo,
    fecha_ingreso: host.fecha_inicio,
    activo: true,
    salario_cop: numberOr0(host.pago_cop_monto),
    salario_usd_efectivo: numberOr0(host.pago_usd_monto),
    salario_bs: numberOr0(host.pago_bs_monto),
  };
}

/** dd/mm/yyyy into the stored form, parts as written; any other text is sent unchanged. */
export function toStoredDate(value: string): string {
  const parts = value.split('/');
  if (parts.length !== 3) return value;
  const [d, m, y] = parts;
  return `${y}-${m}-${d}`;
}
