// Loans, payroll and money amounts hold whoever writes: a loan's repayments never add up to more
// than the loan and its balance is what is left after them, through the function and straight
// in the tables; a loan or a payroll payment names an employee of its own farm, another
// account's id answered as an unknown one; every amount is a number, above 0 where the screen
// asks for it, in whichever column it is stored. Each refusal is answered 4xx in Spanish and
// leaves the rows as they were; each allowed edge is stored. Rows stored before the rules are
// kept and named by the farm's rule check.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  psqlOn,
  startWithTwoFarmers,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

type Row = Record<string, unknown>;
type Answer = PromiseLike<{
  error: { message?: string; code?: string } | null;
  status: number;
}>;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
let farm = "";
let otherFarm = "";
let employee = "";
const strangers = { beto: "", otherFarm: "" };

const db = () => ana.client;

const newFarm = async (user: FarmUser, nombre: string) =>
  (await must(
    user.client.rpc("create_hacienda_with_check", { p_nombre: nombre }),
  )) as string;

async function newEmployee(user: FarmUser, hacienda: string, nombre: string) {
  const [row] = (await must(
    user.client
      .from("personnel")
      .insert({
        hacienda_id: hacienda,
        nombre,
        cargo: "Vaquero",
        salario_cop: 1_000_000,
      })
      .select("id"),
  )) as { id: string }[];
  return row.id;
}

async function newLoan(monto: number, fields: Row = {}) {
  const [row] = (await must(
    db()
      .from("loans")
      .insert({
        hacienda_id: farm,
        personnel_id: employee,
        fecha: "2026-02-01",
        monto_original: monto,
        monto_pendiente: monto,
        ...fields,
      })
      .select("id"),
  )) as { id: string }[];
  return row.id;
}

beforeAll(async () => {
  if (!cloudBinary()) return;
  const started = await startWithTwoFarmers();
  if (!started) return;
  ({ cloud, ana, beto } = started);
  farm = await newFarm(ana, "Dinero");
  otherFarm = await newFarm(ana, "Otra Finca");
  employee = await newEmployee(ana, farm, "Pedro");
  strangers.otherFarm = await newEmployee(ana, otherFarm, "Juana");
  strangers.beto = await newEmployee(
    beto,
    await newFarm(beto, "Ajena"),
    "Luis",
  );
}, 120_000);
afterAll(async () => cloud?.stop());

/** The farm's rows of a table in a stable order; repayments through their loans. */
async function rowsOf(table: string): Promise<Row[]> {
  if (table === "loan_payments") {
    const loans = (await must(
      db().from("loans").select("id").eq("hacienda_id", farm),
    )) as {
      id: string;
    }[];
    return must(
      db()
        .from("loan_payments")
        .select("*")
        .in(
          "loan_id",
          loans.map((l) => l.id),
        )
        .order("id"),
    );
  }
  return must(db().from(table).select("*").eq("hacienda_id", farm).order("id"));
}

/** Refused 4xx with exactly these words, the tables left as they were. */
async function expectRefused(
  request: () => Answer,
  message: string,
  tables: string[],
) {
  const before = await Promise.all(tables.map(rowsOf));
  const { error, status } = await request();
  expect(error?.message).toBe(message);
  expect(status).toBeGreaterThanOrEqual(400);
  expect(status).toBeLessThan(500);
  expect(await Promise.all(tables.map(rowsOf))).toEqual(before);
}

async function balanceOf(loan: string) {
  const [row] = (await must(
    db().from("loans").select("monto_pendiente").eq("id", loan),
  )) as {
    monto_pendiente: number;
  }[];
  return Number(row.monto_pendiente);
}

const repay = (
  loan: string,
  monto: number | string,
  id = crypto.randomUUID(),
) =>
  db().rpc("add_loan_payment", {
    p_id: id,
    p_loan_id: loan,
    p_fecha: "2026-03-01",
    p_monto: monto,
    p_payroll_id: null,
  });

const LOAN_TABLES = ["loans", "loan_payments"];

describe.skipIf(!cloudBinary())("a loan's repayments and its balance", () => {
  let loan = "";
  let repaid = "";
  beforeAll(async () => {
    loan = await newLoan(100_000);
    repaid = await newLoan(100_000);
    await must(repay(repaid, 30_000, "pago-de-30"));
  });

  it.each<[string, () => () => Answer, string]>([
    [
      "a repayment of 150,000 on a balance of 100,000, through the function",
      () => () => repay(loan, 150_000),
      "El abono (150000) supera el saldo pendiente del préstamo (100000).",
    ],
    [
      "the same repayment inserted straight into loan_payments",
      () => () =>
        db()
          .from("loan_payments")
          .insert({ loan_id: loan, fecha: "2026-03-01", monto: 150_000 }),
      "El abono (150000) supera el saldo pendiente del préstamo (100000).",
    ],
    [
      "a repayment corrected above what is left",
      () => () =>
        db()
          .from("loan_payments")
          .update({ monto: 100_001 })
          .eq("id", "pago-de-30"),
      "El abono (100001) supera el saldo pendiente del préstamo (100000).",
    ],
    [
      "a balance raised above the loan",
      () => () =>
        db().from("loans").update({ monto_pendiente: 150_000 }).eq("id", loan),
      "El saldo pendiente de un préstamo es su monto menos sus abonos (100000): se baja registrando un abono.",
    ],
    [
      "a balance lowered apart from its repayments",
      () => () =>
        db().from("loans").update({ monto_pendiente: 0 }).eq("id", repaid),
      "El saldo pendiente de un préstamo es su monto menos sus abonos (70000): se baja registrando un abono.",
    ],
    [
      "a balance emptied",
      () => () =>
        db().from("loans").update({ monto_pendiente: null }).eq("id", loan),
      "El saldo pendiente de un préstamo es su monto menos sus abonos (100000): se baja registrando un abono.",
    ],
    [
      "an amount corrected below what was repaid",
      () => () =>
        db().from("loans").update({ monto_original: 29_999 }).eq("id", repaid),
      "El monto del préstamo (29999) no puede ser menor que lo ya abonado (30000).",
    ],
    [
      "a repayment of 0 written straight",
      () => () =>
        db().from("loan_payments").insert({ loan_id: loan, monto: 0 }),
      "El monto del abono debe ser mayor que 0",
    ],
    [
      "a repayment of NaN written straight",
      () => () =>
        db().from("loan_payments").insert({ loan_id: loan, monto: "NaN" }),
      "El monto del abono debe ser mayor que 0",
    ],
    [
      "a repayment of infinity through the function",
      () => () => repay(loan, "Infinity"),
      "El monto del abono debe ser mayor que 0",
    ],
    [
      "a loan of infinity",
      () => () =>
        db().from("loans").insert({
          hacienda_id: farm,
          personnel_id: employee,
          monto_original: "Infinity",
        }),
      'El valor "Infinity" de monto_original no es válido: debe ser un número.',
    ],
  ])("refuses %s", async (_case, request, message) => {
    await expectRefused(request(), message, LOAN_TABLES);
  });

  it("stores the edges: a straight insert, correction and removal move the balance; exactly the balance empties it", async () => {
    const edge = await newLoan(100_000);
    const [row] = (await must(
      db()
        .from("loan_payments")
        .insert({ loan_id: edge, fecha: "2026-03-02", monto: 40_000 })
        .select("id"),
    )) as { id: string }[];
    expect(await balanceOf(edge)).toBe(60_000);
    await must(
      db().from("loan_payments").update({ monto: 50_000 }).eq("id", row.id),
    );
    expect(await balanceOf(edge)).toBe(50_000);
    await must(db().from("loan_payments").delete().eq("id", row.id));
    expect(await balanceOf(edge)).toBe(100_000);
    expect(await must(repay(edge, 100_000))).toBe(0);
    expect(await balanceOf(edge)).toBe(0);
    // A description edit sends the balance as it was read: no change, and it is kept.
    await must(
      db()
        .from("loans")
        .update({ descripcion: "Moto", monto_pendiente: 0 })
        .eq("id", edge),
    );
    expect(await balanceOf(edge)).toBe(0);
  });

  it("gives a new loan its whole amount as balance, whatever balance the writer sends", async () => {
    const sent = await newLoan(100_000, { monto_pendiente: 150_000 });
    expect(await balanceOf(sent)).toBe(100_000);
  });

  it("lets a payroll deduction repay exactly what is left, and no more", async () => {
    const worker = await newEmployee(ana, farm, "Marta");
    const [row] = (await must(
      db()
        .from("loans")
        .insert({
          hacienda_id: farm,
          personnel_id: worker,
          monto_original: 100_000,
        })
        .select("id"),
    )) as { id: string }[];
    const pay = (abono: number) =>
      db().rpc("process_payroll_payment", {
        p_personnel_id: worker,
        p_periodo: "2026-03-01_2026-03-14",
        p_fecha_pago: "2026-03-15",
        p_dias_no_trabajados: 0,
        p_abono_prestamo: abono,
        p_notas: "",
      });
    expect((await pay(100_001)).error?.message).toBe(
      "El abono a préstamo (100001) supera la deuda pendiente del empleado (100000).",
    );
    await must(pay(100_000));
    expect(await balanceOf(row.id)).toBe(0);
    // Edited down, the earlier deduction is given back first.
    await must(pay(25_000));
    expect(await balanceOf(row.id)).toBe(75_000);
  });
});

describe.skipIf(!cloudBinary())(
  "the employee a loan or a payroll payment names",
  () => {
    const loanFor = (personnelId: string) => () =>
      db().from("loans").insert({
        hacienda_id: farm,
        personnel_id: personnelId,
        monto_original: 10,
      });
    const paymentFor = (personnelId: string) => () =>
      db().from("payroll_payments").insert({
        hacienda_id: farm,
        personnel_id: personnelId,
        periodo: "2026-03",
      });

    it.each([
      ["an id that is not there", () => "nadie"],
      ["another account's employee", () => strangers.beto],
      [
        "an employee of another farm of the same owner",
        () => strangers.otherFarm,
      ],
    ])(
      "answers %s as an unknown employee, storing nothing",
      async (_case, id) => {
        await expectRefused(
          loanFor(id()),
          "El empleado del préstamo no está registrado en esta finca.",
          ["loans"],
        );
        await expectRefused(
          paymentFor(id()),
          "El empleado del pago de nómina no está registrado en esta finca.",
          ["payroll_payments"],
        );
      },
    );

    it("refuses moving a loan to another account's employee", async () => {
      const loan = await newLoan(10);
      await expectRefused(
        () =>
          db()
            .from("loans")
            .update({ personnel_id: strangers.beto })
            .eq("id", loan),
        "El empleado del préstamo no está registrado en esta finca.",
        ["loans"],
      );
    });

    it("keeps an employee whom a loan names, unless removed with all their rows", async () => {
      const worker = await newEmployee(ana, farm, "Tomás");
      await must(
        db().from("loans").insert({
          hacienda_id: farm,
          personnel_id: worker,
          monto_original: 10,
        }),
      );
      await expectRefused(
        () => db().from("personnel").delete().eq("id", worker),
        "El empleado tiene préstamos o pagos de nómina: elimínelo desde Personal, que quita también ese historial.",
        ["personnel", "loans"],
      );
      await must(db().rpc("delete_employee", { p_personnel_id: worker }));
      expect(
        await must(db().from("loans").select("id").eq("personnel_id", worker)),
      ).toEqual([]);
    });

    it("moves an employee's loans and payments along when the employee moves to another farm", async () => {
      const worker = await newEmployee(ana, farm, "Nicolás");
      await must(
        db().from("loans").insert({
          hacienda_id: farm,
          personnel_id: worker,
          monto_original: 10,
        }),
      );
      await must(
        db()
          .from("personnel")
          .update({ hacienda_id: otherFarm })
          .eq("id", worker),
      );
      expect(
        await must(
          db().from("loans").select("hacienda_id").eq("personnel_id", worker),
        ),
      ).toEqual([{ hacienda_id: otherFarm }]);
    });
  },
);

describe.skipIf(!cloudBinary())("money amounts in every column", () => {
  const expense = (fields: Row) => () =>
    db()
      .from("expenses")
      .insert({
        hacienda_id: farm,
        date: "2026-03-01",
        category: "otros",
        description: "Sal",
        ...fields,
      });

  it.each<[string, () => Answer, string, string]>([
    [
      "an expense without amount_original and 0 pesos",
      expense({ amount_original: null, amount_cop: 0, amount_usd_p2p: 50 }),
      "El monto del gasto debe ser mayor que 0.",
      "expenses",
    ],
    [
      "an expense of NaN dollars",
      expense({ amount_original: 10, amount_usd: "NaN" }),
      "Los montos y las tasas del gasto deben ser números.",
      "expenses",
    ],
    [
      "an expense of infinite pesos",
      expense({ amount_original: 10, amount_cop: "Infinity" }),
      "Los montos y las tasas del gasto deben ser números.",
      "expenses",
    ],
    [
      "an expense saved at a rate of NaN",
      expense({ amount_original: 10, tasa_p2p_at_save: "NaN" }),
      "Los montos y las tasas del gasto deben ser números.",
      "expenses",
    ],
    [
      "a payroll payment of negative dollars",
      () =>
        db().from("payroll_payments").insert({
          hacienda_id: farm,
          personnel_id: employee,
          periodo: "2026-04",
          total_neto_usd: -1,
        }),
      "Los montos del pago no pueden ser negativos",
      "payroll_payments",
    ],
    [
      "a payroll payment of NaN pesos",
      () =>
        db().from("payroll_payments").insert({
          hacienda_id: farm,
          personnel_id: employee,
          periodo: "2026-04",
          total_neto_cop: "NaN",
        }),
      "Los montos del pago deben ser números.",
      "payroll_payments",
    ],
    [
      "a negative salary in an older column",
      () =>
        db().from("personnel").insert({
          hacienda_id: farm,
          nombre: "Ana",
          salario_cop: null,
          pago_cop_monto: -5,
        }),
      "El salario no puede ser negativo",
      "personnel",
    ],
    [
      "a salary of NaN",
      () =>
        db().from("personnel").insert({
          hacienda_id: farm,
          nombre: "Ana",
          salario_usd_efectivo: "NaN",
        }),
      "El salario debe ser un número.",
      "personnel",
    ],
    [
      "an item's negative cost",
      () =>
        db()
          .from("supplies")
          .insert({ hacienda_id: farm, name: "Sal", cost_avg: -1 }),
      "El costo promedio no puede ser negativo",
      "supplies",
    ],
    [
      "an item's cost of NaN",
      () =>
        db()
          .from("supplies")
          .insert({ hacienda_id: farm, name: "Sal", cost_avg: "NaN" }),
      "El costo promedio debe ser un número.",
      "supplies",
    ],
  ])("refuses %s", async (_case, request, message, table) => {
    await expectRefused(request, message, [table]);
  });

  it.each([
    ["a negative price", -0.01, "El precio del tramo no puede ser negativo."],
    [
      "a price of NaN",
      "NaN",
      "El precio y el porcentaje del tramo deben ser números.",
    ],
  ])(
    "refuses a buyer's price rule with %s, keeping the stored rules",
    async (_case, precio, message) => {
      const buyers = [
        {
          name: "Lácteos",
          vaca: [{ tipo: "USD Tasa P2P", precio, porcentaje: 100 }],
        },
      ];
      await must(
        db().rpc("save_buyers_with_pricing", {
          p_hacienda_id: farm,
          p_buyers: [
            {
              name: "Lácteos",
              vaca: [{ tipo: "USD Tasa BCV", precio: 0.5, porcentaje: 100 }],
            },
          ],
        }),
      );
      const rules = () =>
        must(
          db()
            .from("buyer_pricing")
            .select("precio, porcentaje, buyers!inner(hacienda_id)")
            .eq("buyers.hacienda_id", farm),
        );
      const before = await rules();
      const { error } = await db().rpc("save_buyers_with_pricing", {
        p_hacienda_id: farm,
        p_buyers: buyers,
      });
      expect(error?.message).toBe(message);
      expect(await rules()).toEqual(before);
    },
  );

  it("stores the edges: an older expense in pesos or in dollars only, a price of 0, a cost of 0", async () => {
    const stored = async (request: () => Answer) =>
      expect((await request()).error).toBeNull();
    await stored(expense({ amount_original: null, amount_cop: 0.01 }));
    await stored(
      expense({ amount_original: null, amount_cop: 0, amount_usd: 0.01 }),
    );
    await stored(() =>
      db()
        .from("supplies")
        .insert({ hacienda_id: farm, name: "Melaza", cost_avg: 0 }),
    );
    await stored(() =>
      db().rpc("save_buyers_with_pricing", {
        p_hacienda_id: farm,
        p_buyers: [
          {
            name: "Gratis",
            vaca: [{ tipo: "USD Efectivo", precio: 0, porcentaje: 100 }],
          },
        ],
      }),
    );
  });
});

describe.skipIf(!cloudBinary())("rows stored before the rules", () => {
  it("are kept as they were and named by the farm's rule check, which another account cannot run", async () => {
    const [loan] = (await must(
      db()
        .from("loans")
        .insert({
          hacienda_id: farm,
          personnel_id: employee,
          monto_original: 100,
        })
        .select("id"),
    )) as { id: string }[];
    // Written as an older version could, on a farm whose rows kept the checks out: a balance
    // above the loan, repayments adding up to more than it, an expense of 0.
    psqlOn(
      cloud!,
      `alter table public.loans drop constraint loans_balance_check;
       set session_replication_role = replica;
       update public.loans set monto_pendiente = 500 where id = '${loan.id}';
       insert into public.loan_payments (id, loan_id, monto) values ('antiguo', '${loan.id}', 300);
       insert into public.expenses (id, user_id, hacienda_id, date, description, amount_cop)
         values ('gasto-antiguo', '${ana.userId}', '${farm}', '2025-01-05', 'Viejo', 0);`,
    );
    const breaks = (await must(
      db().rpc("farm_rule_breaks_money", { p_hacienda_id: farm }),
    )) as Row[];
    expect(
      breaks.filter(
        (b) => b.row_id === loan.id || b.row_id === "gasto-antiguo",
      ),
    ).toEqual([
      {
        rule: "R10",
        table_name: "loans",
        row_id: loan.id,
        detail: "Los abonos suman 300, más que el préstamo (100).",
      },
      {
        rule: "R12",
        table_name: "expenses",
        row_id: "gasto-antiguo",
        detail:
          "El gasto «Viejo» del 05/01/2025 no tiene un monto mayor que 0, o uno de sus montos o tasas es negativo o no es un número.",
      },
    ]);
    // Still editable otherwise, the balance sent as it was read.
    await must(
      db()
        .from("loans")
        .update({ descripcion: "Revisado", monto_pendiente: 500 })
        .eq("id", loan.id),
    );
    expect(await balanceOf(loan.id)).toBe(500);
    await must(
      db()
        .from("expenses")
        .update({ notes: "revisado" })
        .eq("id", "gasto-antiguo"),
    );

    const { error } = await beto.client.rpc("farm_rule_breaks_money", {
      p_hacienda_id: farm,
    });
    expect(error?.code).toBe("42501");
  });
});
