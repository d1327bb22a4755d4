import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  fromHostPersonnel,
  mapEmployeeFromDB,
  mapLoanFromDB,
  mapPayrollFromDB,
  toHostPersonnel,
  toStoredDate,
} from './personnelMappers';

afterEach(() => vi.useRealTimers());

describe('the row mappers', () => {
  it.each([
    [{ pago_cop_monto: 800_000 }, 800_000],
    [{ salario_cop: 0, pago_cop_monto: 800_000 }, 0],
    [{ salary_cop: '650000' }, 650_000],
    [{ salario_cop: 'abc' }, 0],
  ])('an employee row %j earns %d', (row, salary) => {
    expect(mapEmployeeFromDB({ id: 'e', ...row }).salario_cop).toBe(salary);
  });

  it('reads an employee with no dates as joining today (local date) and active', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2025, 2, 1, 21, 0));
    const e = mapEmployeeFromDB({ id: 'e', nombre: 'Ana', activo: null, fecha_inicio: null });
    expect(e).toMatchObject({ fecha_ingreso: '01/03/2025', activo: true, salario_bs: 0 });
    expect(mapEmployeeFromDB({ fecha_inicio: '2024-05-02' }).fecha_ingreso).toBe('02/05/2024');
  });

  it.each([
    [{ monto_original: 500_000 }, 500_000],
    [{ monto_original: 500_000, monto_pendiente: 0 }, 0],
    [{ monto: 400_000, saldo_pendiente: 100_000 }, 100_000],
  ])('a loan row %j owes %d', (row, owed) => {
    expect(mapLoanFromDB({ id: 'l', ...row }).saldo_pendiente).toBe(owed);
  });

  it('keeps each repayment row id for the spreadsheet export', () => {
    const l = mapLoanFromDB({
      id: 'l',
      descripcion: '',
      fecha: '2025-01-10',
      loan_payments: [
        { id: 'lp1', fecha: '2025-02-01', monto: 100, payroll_id: 'p1' },
        { id: 'lp2', monto: null },
      ],
    });
    expect(l.descripcion).toBe('Préstamo');
    expect(l.fecha).toBe('10/01/2025');
    expect(l.pagos).toEqual([
      { id: 'lp1', fecha: '01/02/2025', monto: 100, payroll_id: 'p1' },
      { id: 'lp2', fecha: '', monto: 0 },
    ]);
  });

  it('skips zero in payroll rows', () => {
    const p = mapPayrollFromDB({
      id: 'p',
      salario_base_cop: 0,
      salary_base_cop: 500_000,
      neto_bs: 10,
      notas: null,
    });
    expect(p).toMatchObject({ id: 'p', salario_base_cop: 500_000, total_neto_bs: 10, notas: '' });
  });

  it.each([mapEmployeeFromDB, mapLoanFromDB, mapPayrollFromDB])('%o refuses no row', (map) => {
    expect(() => map(null)).toThrow(/fila nula o indefinida/);
  });
});

describe('the host personnel shape', () => {
  it.each([
    [0, 0],
    [1_500, 100],
  ])('bolívares %d give pago_bs_pct %d and the dollar share is always 0', (bs, pct) => {
    const host = toHostPersonnel({
      ...mapEmployeeFromDB({ id: 'e' }),
      salario_bs: bs,
      salario_usd_efectivo: 50,
    });
    expect(host).toMatchObject({ pago_bs_pct: pct, pago_usd_pct: 0, pago_cop_pct: 100, pago_usd_monto: 50 });
    expect(fromHostPersonnel(host)).toMatchObject({ salario_bs: bs, activo: true, salario_usd_efectivo: 50 });
  });

  it('stores dd/mm/yyyy dates as written and leaves other texts alone', () => {
    expect(toStoredDate('1/3/2025')).toBe('2025-3-1');
    expect(toStoredDate('2025-03-01')).toBe('2025-03-01');
  });
});
