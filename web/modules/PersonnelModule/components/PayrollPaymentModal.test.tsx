import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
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
        onConfirm={async () => null}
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

  // A loan owing 100,000; the salary leaves 1,000,000 after no days off.
  const render100k = (onConfirm = vi.fn(async () => null as string | null)) => {
    render(
      <PayrollPaymentModal
        employee={employee}
        loans={[loan('moto', 'Préstamo moto', 100_000)]}
        entry={null}
        period="2025-03-01_2025-03-14"
        onConfirm={onConfirm}
        onClose={() => {}}
      />,
    );
    return onConfirm;
  };

  it.each([
    [
      '150000',
      `El abono a préstamo (${money(150_000)}) supera la deuda pendiente del empleado (${money(100_000)}).`,
    ],
    ['-1', 'El abono a préstamo no puede ser negativo.'],
  ])('refuses a deduction of %s at its field, sends nothing and keeps what was typed', (typed, message) => {
    const onConfirm = render100k();
    const field = screen.getByLabelText('Abono a préstamo');
    fireEvent.change(field, { target: { value: typed } });
    fireEvent.blur(field);
    expect(screen.getByRole('alert').textContent).toBe(message);
    fireEvent.click(screen.getByRole('button', { name: '💰 Confirmar Pago' }));
    expect(onConfirm).not.toHaveBeenCalled();
    expect((field as HTMLInputElement).value).toBe(typed);
  });

  it('sends exactly the balance, and shows a refusal that comes back in the dialog', async () => {
    const onConfirm = render100k(
      vi.fn(async () => 'El abono (100000) supera el saldo pendiente del préstamo (0).'),
    );
    fireEvent.change(screen.getByLabelText('Abono a préstamo'), { target: { value: '100000' } });
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '💰 Confirmar Pago' }));
    expect(onConfirm).toHaveBeenCalledWith(expect.objectContaining({ deduction: 100_000 }));
    expect((await screen.findByTestId('payment-failure')).textContent).toBe(
      'El abono (100000) supera el saldo pendiente del préstamo (0).',
    );
  });
});
