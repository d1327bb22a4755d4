// One employee's pay for a payroll period, the open debt and how a deduction repays it, and the
// period texts with their labels.
import { addDays, farmToday } from '@/platform/bridge/dates';
import type { Employee, EmployeeLoan, PayrollEntry } from './personnelTypes';

export interface PayrollCalculation {
  salarioBaseCop: number;
  salarioUsdEfectivo: number;
  descuentoDias: number;
  abonoPrestamo: number;
  totalNetoCop: number;
  totalNetoUsd: number;
}

export interface LoanDeductionPart {
  loanId: string;
  amount: number;
}

export const MAX_DAYS_NOT_WORKED = 15;

const finite = (value: unknown) => {
  const n = Number(value);
  return value === null || value === undefined || !Number.isFinite(n) ? 0 : n;
};

/** Halves upward, as the payroll sheet always did. */
const roundHalfUp = (value: number) => Math.floor(value + 0.5);

export function computePayrollPayment(
  employee: Employee,
  daysNotWorked: number,
  deduction: number,
): PayrollCalculation {
  const salarioBaseCop = finite(employee.salario_cop);
  // A fortnight's salary over 15 days, whatever the length of the period.
  const dailyWage = salarioBaseCop / 15;
  const descuentoDias = roundHalfUp(dailyWage * finite(daysNotWorked));
  const abonoPrestamo = finite(deduction);
  const usd = finite(employee.salario_usd_efectivo);
  return {
    salarioBaseCop,
    salarioUsdEfectivo: usd,
    descuentoDias,
    abonoPrestamo,
    totalNetoCop: Math.max(0, salarioBaseCop - descuentoDias - abonoPrestamo),
    totalNetoUsd: usd,
  };
}

export function getOpenLoans(loans: EmployeeLoan[], employeeId: string): EmployeeLoan[] {
  return loans.filter((l) => l.personnel_id === employeeId && finite(l.saldo_pendiente) > 0);
}

export function getOpenDebt(loans: EmployeeLoan[], employeeId: string): number {
  return getOpenLoans(loans, employeeId).reduce((sum, l) => sum + finite(l.saldo_pendiente), 0);
}

/** One loan of the employee as it stood before this payment, and what the payment repays of it. */
export interface LoanBeforePayment {
  loan: EmployeeLoan;
  /** The balance before this payment. */
  before: number;
  /** The part of the payment's deduction that goes to this loan. */
  repaid: number;
}

/**
 * The employee's loans as they stand before this payment, in list order (newest first), with
 * the deduction split over them as storing the payment splits it. For an entry being edited,
 * what it repaid before is given back first, since storing the edit does the same: the loans'
 * balances as loaded already carry this very payment's earlier repayments.
 */
export function loansBeforePayment(
  loans: EmployeeLoan[],
  employeeId: string,
  entry: PayrollEntry | null | undefined,
  deduction: number,
): LoanBeforePayment[] {
  const own = loans.filter((l) => l.personnel_id === employeeId);
  const earlier = new Map<string, number>();
  if (entry?.id) {
    for (const l of own) {
      for (const p of l.pagos) {
        if (p.payroll_id === entry.id) earlier.set(l.id, (earlier.get(l.id) ?? 0) + finite(p.monto));
      }
    }
  }
  const owed = own
    .map((loan) => ({
      loan,
      before: Math.max(0, finite(loan.saldo_pendiente)) + (earlier.get(loan.id) ?? 0),
    }))
    .filter((l) => l.before > 0);
  const parts = splitLoanDeduction(
    owed.map((l) => ({ ...l.loan, saldo_pendiente: l.before })),
    deduction,
  );
  return owed.map((l) => ({ ...l, repaid: parts.find((p) => p.loanId === l.loan.id)?.amount ?? 0 }));
}

/** The debt a payment may repay: the employee's debt as it stands before this payment. */
export function debtForPayment(
  loans: EmployeeLoan[],
  employeeId: string,
  entry?: PayrollEntry | null,
): number {
  return loansBeforePayment(loans, employeeId, entry, 0).reduce((sum, l) => sum + l.before, 0);
}

/** The largest deduction offered: the debt, but no more than the salary left after the discount. */
export function maxDeduction(debt: number, calculation: PayrollCalculation): number {
  return Math.max(0, Math.min(debt, calculation.salarioBaseCop - calculation.descuentoDias));
}

/**
 * Why a typed deduction cannot be stored, in the words the database uses, or null when it can:
 * it repays loans only, so it is never above the debt nor above the salary left after the
 * discount. The database refuses the same; the dialog says so before sending.
 */
export function deductionProblem(
  deduction: number,
  debt: number,
  calculation: PayrollCalculation,
  money: (value: number) => string,
): string | null {
  if (!Number.isFinite(deduction) || deduction < 0) return 'El abono a préstamo no puede ser negativo.';
  if (deduction > debt)
    return `El abono a préstamo (${money(deduction)}) supera la deuda pendiente del empleado (${money(debt)}).`;
  const left = Math.max(0, calculation.salarioBaseCop - calculation.descuentoDias);
  if (deduction > left)
    return `El abono a préstamo (${money(deduction)}) supera el salario que queda tras el descuento por días (${money(left)}).`;
  return null;
}

export function splitLoanDeduction(openLoans: EmployeeLoan[], deduction: number): LoanDeductionPart[] {
  const parts: LoanDeductionPart[] = [];
  let remainder = finite(deduction);
  for (const loan of openLoans) {
    if (remainder <= 0) break;
    const amount = Math.min(remainder, finite(loan.saldo_pendiente));
    parts.push({ loanId: loan.id, amount });
    remainder -= amount;
  }
  return parts;
}

/** The 14 calendar days ending today, both ends counted, as a range period. */
export function defaultPayrollPeriod(now: Date = new Date()): string {
  const today = farmToday(now);
  return `${addDays(today, -13)}_${today}`;
}

export const MONTHS_SHORT = [
  'Ene',
  'Feb',
  'Mar',
  'Abr',
  'May',
  'Jun',
  'Jul',
  'Ago',
  'Sep',
  'Oct',
  'Nov',
  'Dic',
];
export const MONTHS_FULL = [
  'Enero',
  'Febrero',
  'Marzo',
  'Abril',
  'Mayo',
  'Junio',
  'Julio',
  'Agosto',
  'Septiembre',
  'Octubre',
  'Noviembre',
  'Diciembre',
];

function shortDay(iso: string): string {
  const [y, m, d] = iso.split('-');
  return `${Number(d)} ${MONTHS_SHORT[Number(m) - 1] ?? ''} ${y}`;
}

export function formatPayrollPeriod(period: string): string {
  if (period.includes('_')) {
    const [start, end = ''] = period.split('_');
    return `${shortDay(start)} — ${shortDay(end)}`;
  }
  const [year, month, half] = period.split('-');
  return `${half === 'Q1' ? '1-15' : '16-30'} ${MONTHS_FULL[Number(month) - 1] ?? ''} ${year}`;
}

/** The two dates of a range period, or null for a fortnight period. */
export function periodRange(period: string): [string, string] | null {
  if (!period.includes('_')) return null;
  const [start, end = ''] = period.split('_');
  return [start, end];
}

/** The range of two chosen dates, the earlier first. */
export function orderedRange(a: string, b: string): string {
  return a <= b ? `${a}_${b}` : `${b}_${a}`;
}

/** "1 de Marzo de 2025" for the period dialog. */
export function longDay(iso: string): string {
  const [y, m, d] = iso.split('-');
  return `${Number(d)} de ${MONTHS_FULL[Number(m) - 1] ?? ''} de ${y}`;
}
