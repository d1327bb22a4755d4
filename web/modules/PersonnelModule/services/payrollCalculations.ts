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

/**
 * The debt a payment may repay: the open debt, plus for an entry being edited what it repaid
 * before, since storing the edit first gives that back to the loans.
 */
export function debtForPayment(
  loans: EmployeeLoan[],
  employeeId: string,
  entry?: PayrollEntry | null,
): number {
  const earlier = entry?.id
    ? loans
        .filter((l) => l.personnel_id === employeeId)
        .flatMap((l) => l.pagos)
        .filter((p) => p.payroll_id === entry.id)
        .reduce((sum, p) => sum + finite(p.monto), 0)
    : 0;
  return getOpenDebt(loans, employeeId) + earlier;
}

/** The largest deduction offered: the debt, but no more than the salary left after the discount. */
export function maxDeduction(debt: number, calculation: PayrollCalculation): number {
  return Math.max(0, Math.min(debt, calculation.salarioBaseCop - calculation.descuentoDias));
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
