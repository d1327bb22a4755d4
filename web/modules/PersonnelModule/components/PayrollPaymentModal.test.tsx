import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { Employee, EmployeeLoan, PayrollEntry } from '../services/personnelTypes';
import { money } from './personnelFormat';
import { PayrollPaymentModal } from './PayrollPaymentModal';

const employee: Employee = {
  id: 'e1',
  nombre: 'Pedro',
  documento: '',
  cargo: 'Vaquero',
  fecha_ingreso: '01/01/2025',
  activo: true,
  salario_cop: 1_000_000,
  salario_usd_efectivo: 0,
  salario_bs: 0,
};

const loan = (id: string, descripcion: string, saldo: number, repaidByEntry = 0): EmployeeLoan => ({
  id,
  personnel_id: 'e1',
  fecha: '01/01/2025',
  monto: saldo + repaidByEntry,
  descripcion,
  saldo_pendiente: saldo,
  pagos: repaidByEntry > 0 ? [{ fecha: '15/03/2025', monto: repaidByEntry, payroll_id: 'pay-1' }] : [],
});

const entry = {
  id: 'pay-1',
  personnel_id: 'e1',
  periodo: '2025-03-01_2025-03-14',
  abono_prestamo: 400_000,
} as PayrollEntry;

describe('the payment dialog', () => {
  // The moto loan (newer) owed 300,000 and the house loan 200,000 before the payment; a deduction
  // of 400,000 repays the moto loan and part of the house loan.
  it.each([
    ['a new payment', [loan('moto', 'Préstamo moto', 300_000), loan('casa', 'Préstamo casa', 200_000)], null],
    [
      'the same payment opened again to edit',
      [loan('moto', 'Préstamo moto', 0, 300_000), loan('casa', 'Préstamo casa', 100_000, 100_000)],
      entry,
    ],
  ])('shows the debt before %s and what it repays', (_name, loans, existing) => {
    render(
      <PayrollPaymentModal
        employee={employee}
        loans={loans}
        entry={existing}
        period="2025-03-01_2025-03-14"
        onConfirm={async () => true}
        onClose={() => {}}
      />,
    );
    if (!existing)
      fireEvent.change(screen.getByLabelText('Abono a préstamo'), { target: { value: '400000' } });
    expect(screen.getByTestId('debt-before').textContent).toBe(`Deuda antes de este pago: ${money(500_000)}`);
    expect(screen.getAllByTestId('loan-before').map((li) => li.textContent)).toEqual([
      `Préstamo moto${money(300_000)}abona ${money(300_000)}`,
      `Préstamo casa${money(200_000)}abona ${money(100_000)}`,
    ]);
    expect(screen.getByTestId('payment-repays').textContent).toBe(`Este pago abona:${money(400_000)}`);
    expect(screen.getByTestId('payment-total').textContent).toContain(`${money(600_000)} COP`);
  });
});
