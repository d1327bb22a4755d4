import { describe, expect, it } from 'vitest';
import type { EmployeeLoan, PayrollEntry } from '@/modules/PersonnelModule';
import { HOST_SHAPES, fillRequired, toHostBirth, toHostLoan, toHostPayrollPayment } from './hostRecords';

describe('toHostBirth', () => {
  it.each([
    [
      'a full birth',
      {
        id: 'b1',
        date: '05/03/2024',
        sex: 'H',
        mother_id: 'M1',
        father_id: 'T1',
        animal_type: 'vaca',
        weight: 31.5,
        condition: 'vivo',
        observation: 'ok',
        photo_path: 'p.jpg',
      },
      {
        id: 'b1',
        date: '05/03/2024',
        sex: 'H',
        mother_id: 'M1',
        father_id: 'T1',
        animal_type: 'vaca',
        weight: 31.5,
        condition: 'vivo',
        observation: 'ok',
        photo_path: 'p.jpg',
      },
    ],
    [
      'no id, nulls everywhere',
      { id: '', mother_id: null, father_id: null, observation: null, weight: null },
      {
        id: 'birth_1700000000000',
        date: '',
        sex: '',
        mother_id: '',
        father_id: '',
        animal_type: '',
        weight: null,
        condition: '',
        observation: '',
        photo_path: null,
      },
    ],
  ])('%s', (_name, birth, expected) => {
    expect(toHostBirth(birth, () => 1_700_000_000_000)).toEqual(expected);
  });
});

it('a payroll entry goes under the host names, paid, without other deductions', () => {
  const entry: PayrollEntry = {
    id: 'p1',
    personnel_id: 'e1',
    periodo: '2024-03',
    fecha_pago: '31/03/2024',
    salario_base_cop: 1000,
    salario_usd_efectivo: 50,
    salario_bs: 700,
    dias_no_trabajados: 2,
    descuento_dias: 66,
    abono_prestamo: 10,
    total_neto_cop: 924,
    total_neto_usd: 45,
    total_neto_bs: 600,
    tasa_bcv: 36.5,
    notas: 'adelanto',
  };
  expect(toHostPayrollPayment(entry)).toEqual({
    id: 'p1',
    personnel_id: 'e1',
    periodo: '2024-03',
    fecha_pago: '31/03/2024',
    monto_cop: 1000,
    monto_usd: 50,
    monto_bs: 700,
    dias_perdidos: 2,
    descuento_dias: 66,
    abono_prestamo: 10,
    otras_deducciones: 0,
    nota_deducciones: 'adelanto',
    tasa_bcv: 36.5,
    neto_cop: 924,
    neto_usd: 45,
    neto_bs: 600,
    estado: 'pagado',
  });
  const bare = toHostPayrollPayment({
    ...entry,
    salario_bs: null,
    total_neto_bs: undefined,
  } as unknown as PayrollEntry);
  expect([bare.monto_bs, bare.neto_bs, 'tasa_p2p' in bare]).toEqual([0, 0, false]);
});

it('a loan sends each repayment with its row id, and payroll_id only when set', () => {
  const loan: EmployeeLoan = {
    id: 'l1',
    personnel_id: 'e1',
    fecha: '01/02/2024',
    monto: 500,
    descripcion: 'Préstamo',
    saldo_pendiente: 300,
    pagos: [
      { id: 'lp1', fecha: '01/03/2024', monto: 100, payroll_id: 'p1' },
      { id: 'lp2', fecha: '15/03/2024', monto: 100 },
    ],
  };
  expect(toHostLoan(loan)).toEqual({
    id: 'l1',
    personnel_id: 'e1',
    fecha: '01/02/2024',
    monto_original: 500,
    monto_pendiente: 300,
    descripcion: 'Préstamo',
    pagos: [
      { id: 'lp1', fecha: '01/03/2024', monto: 100, payroll_id: 'p1' },
      { id: 'lp2', fecha: '15/03/2024', monto: 100 },
    ],
  });
});

describe('fillRequired', () => {
  it.each([
    [
      'a treatment without lote',
      HOST_SHAPES.treatments,
      { id: 't', lote: null, cantidad: null, validacion: null },
      { lote: '', cantidad: 0, validacion: false },
    ],
    [
      'a movement with NaN quantity',
      HOST_SHAPES.inventory,
      { quantity: Number.NaN, weight: null },
      { quantity: 0, weight: null },
    ],
    [
      'a sale keeps its rates',
      HOST_SHAPES.sales,
      { litros: 10, tasa_bcv: 36 },
      { litros: 10, tasa_bcv: 36, tipo: '' },
    ],
  ])('%s', (_name, shape, record, expected) => {
    expect(fillRequired(shape, record)).toMatchObject(expected);
  });
});
