import { describe, expect, it } from 'vitest';
import {
  computePayrollPayment,
  debtForPayment,
  deductionProblem,
  defaultPayrollPeriod,
  formatPayrollPeriod,
  getOpenDebt,
  getOpenLoans,
  loansBeforePayment,
  longDay,
  maxDeduction,
  orderedRange,
  splitLoanDeduction,
} from './payrollCalculations';
import type { Employee, EmployeeLoan } from './personnelTypes';

const employee = (salario_cop: number, salario_usd_efectivo = 0): Employee => ({
  id: 'e1',
  nombre: 'Pedro',
  documento: '',
  cargo: 'Vaquero',
  fecha_ingreso: '01/01/2025',
  activo: true,
  salario_cop,
  salario_usd_efectivo,
  salario_bs: 0,
});

const loan = (
  id: string,
  saldo: number,
  personnel_id = 'e1',
  pagos: EmployeeLoan['pagos'] = [],
): EmployeeLoan => ({
  id,
  personnel_id,
  fecha: '01/01/2025',
  monto: saldo,
  descripcion: 'Préstamo',
  saldo_pendiente: saldo,
  pagos,
});

describe('computePayrollPayment', () => {
  it.each([
    // salary, days, deduction, discount, net
    [1_000_000, 2, 200_000, 133_333, 666_667],
    [1_000_000, 1, 0, 66_667, 933_333],
    [1_000_000, 15, 0, 1_000_000, 0],
    [1_000_000, 15, 300_000, 1_000_000, 0],
    [1_000_000, 0, 2_000_000, 0, 0],
  ])(
    'salary %d, %d days off, deduction %d: discount %d, net %d',
    (salary, days, deduction, discount, net) => {
      const pay = computePayrollPayment(employee(salary, 120), days, deduction);
      expect(pay.descuentoDias).toBe(discount);
      expect(pay.totalNetoCop).toBe(net);
      expect(pay.abonoPrestamo).toBe(deduction);
      expect(pay.totalNetoUsd).toBe(120);
      expect(pay.salarioUsdEfectivo).toBe(120);
    },
  );

  it('gives 0 cash dollars to an employee without any', () => {
    expect(
      computePayrollPayment({ ...employee(500_000), salario_usd_efectivo: NaN }, 3, 0).totalNetoUsd,
    ).toBe(0);
  });
});

describe('the debt and the largest deduction', () => {
  it.each([
    [300_000, 300_000],
    [2_000_000, 900_000],
  ])('a debt of %d with 900,000 left after the discount offers %d', (debt, largest) => {
    const pay = computePayrollPayment(employee(1_000_000), 1.5, 0); // discount 100,000
    expect(pay.salarioBaseCop - pay.descuentoDias).toBe(900_000);
    expect(maxDeduction(debt, pay)).toBe(largest);
  });

  // A debt of 100,000 and 900,000 of salary left after the discount.
  it.each([
    [100_000, null],
    [0, null],
    [100_001, 'El abono a préstamo ($100001) supera la deuda pendiente del empleado ($100000).'],
    [-1, 'El abono a préstamo no puede ser negativo.'],
    [Number.NaN, 'El abono a préstamo no puede ser negativo.'],
  ])('a deduction of %d against a debt of 100,000 is refused with %j', (deduction, problem) => {
    const pay = computePayrollPayment(employee(1_000_000), 1.5, 0);
    expect(deductionProblem(deduction, 100_000, pay, (n) => `$${n}`)).toBe(problem);
  });

  it('refuses a deduction above the salary left, even within the debt', () => {
    const pay = computePayrollPayment(employee(1_000_000), 1.5, 0);
    expect(deductionProblem(900_001, 2_000_000, pay, (n) => `$${n}`)).toBe(
      'El abono a préstamo ($900001) supera el salario que queda tras el descuento por días ($900000).',
    );
  });

  it('counts only the employee loans still owed, and an edited entry its earlier repayments', () => {
    const loans = [
      loan('a', 300_000, 'e1', [{ fecha: '01/02/2025', monto: 50_000, payroll_id: 'p1' }]),
      loan('b', 0, 'e1', [{ fecha: '01/02/2025', monto: 70_000, payroll_id: 'p1' }]),
      loan('c', 200_000, 'e2'),
    ];
    expect(getOpenLoans(loans, 'e1').map((l) => l.id)).toEqual(['a']);
    expect(getOpenDebt(loans, 'e1')).toBe(300_000);
    expect(debtForPayment(loans, 'e1', { id: 'p1' } as never)).toBe(420_000);
    expect(debtForPayment(loans, 'e1', null)).toBe(300_000);
  });
});

describe('loansBeforePayment', () => {
  // This payment (p1) already repaid 50,000 of loan a and all 70,000 of loan b.
  const loans = [
    loan('a', 300_000, 'e1', [{ fecha: '01/02/2025', monto: 50_000, payroll_id: 'p1' }]),
    loan('b', 0, 'e1', [{ fecha: '01/02/2025', monto: 70_000, payroll_id: 'p1' }]),
    loan('c', 200_000, 'e2'),
    loan('d', 0, 'e1', [{ fecha: '01/01/2025', monto: 90_000, payroll_id: 'p0' }]),
  ];
  it.each([
    [
      'an edit repaying less',
      { id: 'p1' },
      100_000,
      [
        ['a', 350_000, 100_000],
        ['b', 70_000, 0],
      ],
    ],
    [
      'an edit repaying more than is owed',
      { id: 'p1' },
      999_999,
      [
        ['a', 350_000, 350_000],
        ['b', 70_000, 70_000],
      ],
    ],
    ['a new payment', null, 0, [['a', 300_000, 0]]],
  ])('gives the balances before %s and its parts', (_name, entry, deduction, expected) => {
    const owed = loansBeforePayment(loans, 'e1', entry as never, deduction);
    expect(owed.map((l) => [l.loan.id, l.before, l.repaid])).toEqual(expected);
  });
});

describe('splitLoanDeduction', () => {
  it.each([
    [400_000, [300_000, 100_000]],
    [0, []],
    [100_000, [100_000]],
    [900_000, [300_000, 200_000]],
  ])('deduction %d over 300,000 (newer) and 200,000 gives %j', (deduction, amounts) => {
    const parts = splitLoanDeduction([loan('newer', 300_000), loan('older', 200_000)], deduction);
    expect(parts.map((p) => p.amount)).toEqual(amounts);
    expect(parts.map((p) => p.loanId)).toEqual(['newer', 'older'].slice(0, amounts.length));
  });
});

describe('payroll periods', () => {
  it.each([
    ['2025-03-01_2025-03-14', '1 Mar 2025 — 14 Mar 2025'],
    ['2025-02-Q2', '16-30 Febrero 2025'],
    ['2025-03-Q1', '1-15 Marzo 2025'],
  ])('%s reads "%s"', (period, label) => {
    expect(formatPayrollPeriod(period)).toBe(label);
  });

  it('defaults to the 14 local days ending today', () => {
    // 21:00 in UTC−4 on 1 March is already 2 March in UTC; the farm's day is still 1 March.
    expect(defaultPayrollPeriod(new Date(2025, 2, 1, 21, 0))).toBe('2025-02-16_2025-03-01');
  });

  it('puts the earlier date first and names a day in full', () => {
    expect(orderedRange('2025-03-14', '2025-03-01')).toBe('2025-03-01_2025-03-14');
    expect(longDay('2025-03-01')).toBe('1 de Marzo de 2025');
  });
});
