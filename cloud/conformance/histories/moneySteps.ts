// Steps of the farm's money and papers through the page's own services: employees, loans and
// their repayments, payroll payments with a loan deduction, expenses and expiring documents.
import fc from "fast-check";
import {
  addLoanPayment,
  saveEmployee,
  saveEmployeeLoan,
} from "../../../web/modules/PersonnelModule/services/personnelService";
import { processPayrollPayment } from "../../../web/modules/PersonnelModule/services/processPayrollPayment";
import type { Employee } from "../../../web/modules/PersonnelModule/services/personnelTypes";
import { saveExpense } from "../../../web/modules/SalesModule/expenses/expensesService";
import { saveDocumentRecord } from "../../../web/modules/DocumentsModule/services/documentsService";
import type { HistoryStep } from "./historyRun";
import { addDays, judged, page, pick } from "./stepKit";

const choice = fc.nat(999);
const step = (label: string, act: HistoryStep["act"]): HistoryStep => ({
  label,
  act,
});

export const hire = (salary: number) =>
  step(`hire an employee at ${salary}`, async ({ next }) => {
    const name = `Empleado ${next()}`;
    return page(
      {
        said: `saveEmployee(${name}, ${salary} COP)`,
        expect: "valid",
        writes: ["personnel"],
      },
      () =>
        saveEmployee({
          id: "",
          nombre: name,
          documento: "",
          cargo: "Ordeñador",
          fecha_ingreso: "",
          activo: true,
          salario_cop: salary,
          salario_usd_efectivo: 0,
          salario_bs: 0,
        }),
    );
  });

const employee = fc.constantFrom(900_000, 1_300_000).map(hire);

export const lend = (p: { n: number; amount: number }) =>
  step(`loan of ${p.amount} to employee #${p.n}`, async ({ records }) => {
    const worker = pick(records.personnel, p.n);
    if (!worker) return null;
    return page(
      {
        said: `saveEmployeeLoan(${worker.nombre}, ${p.amount})`,
        ...judged([p.amount > 0 ? null : "R12 a loan of 0"]),
        writes: ["loans"],
      },
      () =>
        saveEmployeeLoan({
          id: "",
          personnel_id: worker.id,
          fecha: records.today,
          monto: p.amount,
          descripcion: "Adelanto",
          saldo_pendiente: Number.NaN,
          pagos: [],
        }),
    );
  });

const loan = fc
  .record({ n: choice, amount: fc.constantFrom(0, 50_000, 120_000) })
  .map(lend);

const repayment = fc
  .record({ n: choice, part: fc.constantFrom("half", "all", "over") })
  .map((p) =>
    step(`repay ${p.part} of loan #${p.n}`, async ({ records }) => {
      const owed = pick(records.loans, p.n);
      if (!owed) return null;
      const left = Number(owed.monto_pendiente);
      const amount =
        p.part === "half"
          ? Math.max(1, Math.round(left / 2))
          : p.part === "all"
            ? left
            : left + 50_000;
      return page(
        {
          said: `addLoanPayment(loan of ${owed.monto_original} with ${left} left, ${amount})`,
          ...judged([
            amount > 0 ? null : "R12 a repayment of 0",
            amount > left
              ? `R10 a repayment of ${amount} on a balance of ${left}`
              : null,
          ]),
          writes: ["loan_payments"],
        },
        () => addLoanPayment(owed.id, { fecha: records.today, monto: amount }),
      );
    }),
  );

const payroll = fc
  .record({
    n: choice,
    days: fc.constantFrom(0, 3),
    deduction: fc.constantFrom("none", "debt", "over"),
  })
  .map((p) =>
    step(
      `pay employee #${p.n} with ${p.days} days off and deduction ${p.deduction}`,
      async ({ records }) => {
        const worker = pick(records.personnel, p.n);
        if (!worker) return null;
        const period = `${addDays(records.today, -14)}_${records.today}`;
        // Paying a period again first gives back what its entry repaid.
        const debt =
          records.loans
            .filter((l) => l.personnel_id === worker.id)
            .reduce(
              (sum, l) => sum + Math.max(0, Number(l.monto_pendiente)),
              0,
            ) +
          records.payrolls
            .filter((e) => e.personnel_id === worker.id && e.periodo === period)
            .reduce((sum, e) => sum + Number(e.repaid), 0);
        const salary = Number(worker.salario_cop);
        const left = Math.max(0, salary - Math.round((salary / 15) * p.days));
        const deduction =
          p.deduction === "none"
            ? 0
            : p.deduction === "debt"
              ? Math.min(debt, left)
              : debt + 1;
        return page(
          {
            said: `processPayrollPayment(${worker.nombre}, ${p.days} days off, deduction ${deduction} of a debt of ${debt})`,
            ...(deduction > debt || deduction > left
              ? {
                  expect: "invalid" as const,
                  breaks: "a deduction above the debt",
                }
              : { expect: "valid" as const }),
            writes: ["payroll_payments"],
          },
          () =>
            processPayrollPayment({
              employee: { id: worker.id } as Employee,
              period,
              daysNotWorked: p.days,
              deduction,
              notes: "",
              paymentDate: records.today,
            }),
        );
      },
    ),
  );

const expense = fc
  .record({
    amount: fc.constantFrom(0, 0.01, 250_000),
    currency: fc.constantFrom("COP", "USD_P2P"),
    days: fc.integer({ min: -40, max: 0 }),
  })
  .map((p) =>
    step(
      `expense of ${p.amount} ${p.currency} today${p.days}`,
      async ({ records }) => {
        const day = addDays(records.today, p.days);
        return page(
          {
            said: `saveExpense(${p.amount} ${p.currency}, ${day})`,
            ...judged([p.amount > 0 ? null : "R12 an expense of 0"]),
            writes: ["expenses"],
          },
          () =>
            saveExpense({
              date: day,
              category: "alimentacion",
              description: "Sal mineral",
              currency: p.currency,
              amount_original: p.amount,
              amount_cop: p.currency === "COP" ? p.amount : 0,
              amount_usd: p.currency === "COP" ? null : p.amount,
            }),
        );
      },
    ),
  );

const expiringDocument = fc
  .constantFrom(-3, -1, 0, 0, 1, 7, 8, 30, 31, 90)
  .map((days) =>
    step(
      `document expiring today${days >= 0 ? "+" : ""}${days}`,
      async ({ records, next }) => {
        const expiry = addDays(records.today, days);
        const title = `Guía ${next()}`;
        return page(
          {
            said: `saveDocumentRecord("${title}", expires ${expiry})`,
            expect: "valid",
            writes: ["documents"],
          },
          () =>
            saveDocumentRecord({
              title,
              shelf_id: "",
              type: "expirable",
              expiry_date: expiry,
            }),
        );
      },
    ),
  );

export const moneySteps: {
  weight: number;
  arbitrary: fc.Arbitrary<HistoryStep>;
}[] = [
  { weight: 2, arbitrary: employee },
  { weight: 2, arbitrary: loan },
  { weight: 2, arbitrary: repayment },
  { weight: 1, arbitrary: payroll },
  { weight: 1, arbitrary: expense },
  { weight: 1, arbitrary: expiringDocument },
];
