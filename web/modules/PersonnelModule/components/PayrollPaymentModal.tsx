import { useMemo, useRef, useState } from 'react';
import { Calendar } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import { farmToday, toIsoDate } from '@/platform/bridge/dates';
import {
  MAX_DAYS_NOT_WORKED,
  computePayrollPayment,
  debtForPayment,
  deductionProblem,
  formatPayrollPeriod,
  loansBeforePayment,
  maxDeduction,
} from '../services/payrollCalculations';
import type { Employee, EmployeeLoan, PayrollEntry } from '../services/personnelTypes';
import type { PayrollPaymentInput } from '../services/processPayrollPayment';
import { BUTTON_PRIMARY, BUTTON_SECONDARY, INPUT_CLASS, money } from './personnelFormat';

interface Props {
  employee: Employee;
  loans: EmployeeLoan[];
  entry: PayrollEntry | null;
  period: string;
  /** Resolves with null once stored, else with what went wrong, shown in the dialog. */
  onConfirm: (input: PayrollPaymentInput) => Promise<string | null>;
  onClose: () => void;
}

const within = (value: number, low: number, high: number) =>
  Math.min(high, Math.max(low, Number.isFinite(value) ? value : 0));

export function PayrollPaymentModal({ employee, loans, entry, period, onConfirm, onClose }: Props) {
  const [date, setDate] = useState(entry?.fecha_pago ? toIsoDate(entry.fecha_pago) : farmToday());
  const [days, setDays] = useState(entry?.dias_no_trabajados ?? 0);
  const [deduction, setDeduction] = useState(entry?.abono_prestamo ?? 0);
  const [notes, setNotes] = useState(entry?.notas ?? '');
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState('');
  const busyRef = useRef(false);

  const debt = debtForPayment(loans, employee.id, entry);
  const withoutDeduction = useMemo(() => computePayrollPayment(employee, days, 0), [employee, days]);
  const largest = maxDeduction(debt, withoutDeduction);
  // A deduction beyond what may be repaid is refused at the field; the figures follow what was
  // typed, which stays as it is.
  const problem = deductionProblem(deduction, debt, withoutDeduction, money);
  const applied = Math.max(0, Number.isFinite(deduction) ? deduction : 0);
  const pay = computePayrollPayment(employee, days, applied);
  // The loans as they stood before this payment, so the debt and the lines below it add up even
  // when an edit's earlier deduction already lowered them.
  const owed = loansBeforePayment(loans, employee.id, entry, applied);

  const confirm = async () => {
    if (busyRef.current || problem) return;
    busyRef.current = true;
    setBusy(true);
    setFailure('');
    const failed = await onConfirm({
      employee,
      period,
      daysNotWorked: days,
      deduction: applied,
      notes,
      paymentDate: date,
    });
    if (failed !== null) {
      setFailure(failed);
      busyRef.current = false;
      setBusy(false);
    }
  };

  return (
    <Modal isOpen onClose={onClose} size="lg" labelledBy="payment-title">
      <div className="glass-card-static space-y-4 p-6 text-content">
        <div className="flex items-start justify-between">
          <div>
            <h3 id="payment-title" className="text-lg font-bold">
              {entry ? '✏️ Editar Pago' : '💰 Procesar Pago'}
            </h3>
            <p className="text-sm text-content-dim">{employee.nombre}</p>
          </div>
          <button type="button" aria-label="Cerrar" onClick={onClose} className="text-content-muted">
            ✕
          </button>
        </div>
        <div className="flex flex-wrap items-center gap-3">
          <span className="flex items-center gap-1 rounded-full bg-accent/15 px-3 py-1 text-xs text-accent">
            <Calendar size={12} /> {formatPayrollPeriod(period)}
          </span>
          <label className="flex items-center gap-2 text-sm text-content-dim">
            Fecha de pago:
            <input
              type="date"
              className={INPUT_CLASS}
              value={date}
              onChange={(e) => setDate(e.target.value)}
            />
          </label>
        </div>
        <section className="rounded-lg border border-edge p-3">
          <h4 className="mb-2 text-xs font-bold uppercase text-content-muted">Salario Base</h4>
          <div className="flex justify-between text-sm">
            <span>COP (Transferencia)</span>
            <span>{money(pay.salarioBaseCop)}</span>
          </div>
          {pay.salarioUsdEfectivo > 0 && (
            <div className="flex justify-between text-sm">
              <span>USD (Efectivo)</span>
              <span>${pay.salarioUsdEfectivo}</span>
            </div>
          )}
        </section>
        <section className="space-y-3 rounded-lg border border-edge p-3">
          <h4 className="text-xs font-bold uppercase text-content-muted">Deducciones</h4>
          <div>
            <div className="flex justify-between text-sm">
              <span>Días No Trabajados</span>
              {days > 0 && <span className="text-semantic-danger">-{money(pay.descuentoDias)}</span>}
            </div>
            <div className="flex items-center gap-2">
              <input
                type="number"
                aria-label="Días no trabajados"
                min={0}
                max={MAX_DAYS_NOT_WORKED}
                className={`${INPUT_CLASS} w-20`}
                value={days}
                onChange={(e) => setDays(within(Number(e.target.value), 0, MAX_DAYS_NOT_WORKED))}
              />
              <input
                type="range"
                aria-label="Días no trabajados (deslizador)"
                min={0}
                max={MAX_DAYS_NOT_WORKED}
                value={days}
                onChange={(e) => setDays(Number(e.target.value))}
                className="flex-1"
              />
              <span className="text-sm text-content-dim">días</span>
            </div>
          </div>
          {debt > 0 && (
            <div>
              <div className="flex justify-between text-sm">
                <span>Abono a Préstamo</span>
                <span className="text-content-dim" data-testid="debt-before">
                  Deuda antes de este pago: <strong>{money(debt)}</strong>
                </span>
              </div>
              <div className="flex items-center gap-2">
                <input
                  type="number"
                  aria-label="Abono a préstamo"
                  aria-invalid={problem ? true : undefined}
                  aria-describedby={problem ? 'deduction-problem' : undefined}
                  min={0}
                  max={largest}
                  className={INPUT_CLASS}
                  value={deduction}
                  onChange={(e) => setDeduction(Number(e.target.value))}
                />
                <button type="button" className={BUTTON_SECONDARY} onClick={() => setDeduction(largest)}>
                  Máx
                </button>
              </div>
              {problem && (
                <p id="deduction-problem" role="alert" className="mt-1 text-xs text-semantic-danger">
                  {problem}
                </p>
              )}
              <ul className="mt-2 space-y-1 text-xs text-content-dim">
                {owed.map(({ loan, before, repaid }) => (
                  <li key={loan.id} className="flex justify-between gap-2" data-testid="loan-before">
                    <span>{loan.descripcion}</span>
                    <span>
                      {money(before)}
                      {repaid > 0 && (
                        <span className="ml-2 text-semantic-success">abona {money(repaid)}</span>
                      )}
                    </span>
                  </li>
                ))}
              </ul>
              <div className="mt-2 flex justify-between text-sm" data-testid="payment-repays">
                <span>Este pago abona:</span>
                <strong>{money(applied)}</strong>
              </div>
            </div>
          )}
        </section>
        <label className="block text-sm text-content-dim">
          Notas (opcional)
          <textarea
            className={INPUT_CLASS}
            placeholder="Observaciones sobre el pago..."
            value={notes}
            onChange={(e) => setNotes(e.target.value)}
          />
        </label>
        <div className="rounded-lg bg-accent/10 p-4" data-testid="payment-total">
          <div className="text-xs font-bold uppercase text-content-muted">TOTAL A PAGAR</div>
          <div className="text-2xl font-bold">{money(pay.totalNetoCop)} COP</div>
          {pay.totalNetoUsd > 0 && <div className="text-sm">+ ${pay.totalNetoUsd} USD</div>}
        </div>
        {failure && (
          <p role="alert" className="text-sm text-semantic-danger" data-testid="payment-failure">
            {failure}
          </p>
        )}
        <div className="flex justify-end gap-2">
          <button type="button" className={BUTTON_SECONDARY} onClick={onClose}>
            Cancelar
          </button>
          <button type="button" className={BUTTON_PRIMARY} disabled={busy} onClick={() => void confirm()}>
            {busy ? 'Procesando...' : entry ? '💾 Actualizar Pago' : '💰 Confirmar Pago'}
          </button>
        </div>
      </div>
    </Modal>
  );
}
