// Personnel, payroll, loans and expenses, one account against another: neither reads nor changes
// the other's rows, and the payroll and loan functions refuse the other's ids.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";
import {
  refusalCases,
  startTwoFarms,
  type Attempt,
} from "./isolationCases";

const OWNED = ["personnel", "loans", "payroll_payments", "expenses"] as const;
const TABLES = [...OWNED, "loan_payments"] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = { farm: "", employee: "", loan: "", entry: "", expense: "" };
const his = { farm: "", employee: "", loan: "" };

const one = async (reply: PromiseLike<{ data: unknown; error: unknown }>) =>
  ((await must(reply)) as { id: string }[])[0].id;

beforeAll(async () => {
  const started = await startTwoFarms();
  if (!started) return;
  ({ cloud, ana, beto, herFarm: her.farm, hisFarm: his.farm } = started);
  her.employee = await one(
    ana.client
      .from("personnel")
      .insert({ hacienda_id: her.farm, nombre: "Rosa", cargo: "Quesera", salario_cop: 900_000 })
      .select("id"),
  );
  her.loan = await one(
    ana.client
      .from("loans")
      .insert({
        hacienda_id: her.farm,
        personnel_id: her.employee,
        monto_original: 400_000,
        monto_pendiente: 400_000,
      })
      .select("id"),
  );
  const entry = (await must(
    ana.client.rpc("process_payroll_payment", {
      p_personnel_id: her.employee,
      p_periodo: "2025-03-01_2025-03-14",
      p_fecha_pago: "2025-03-15",
      p_dias_no_trabajados: 0,
      p_abono_prestamo: 100_000,
      p_notas: "",
    }),
  )) as { id: string };
  her.entry = entry.id;
  her.expense = await one(
    ana.client
      .from("expenses")
      .insert({ hacienda_id: her.farm, category: "alimentacion", description: "Sal", amount_cop: 10 })
      .select("id"),
  );
  his.employee = await one(
    beto.client
      .from("personnel")
      .insert({ hacienda_id: his.farm, nombre: "Luis", cargo: "Vaquero", salario_cop: 600_000 })
      .select("id"),
  );
  his.loan = await one(
    beto.client
      .from("loans")
      .insert({ hacienda_id: his.farm, personnel_id: his.employee, monto_original: 5, monto_pendiente: 5 })
      .select("id"),
  );
}, 120_000);
afterAll(async () => cloud?.stop());

const attempts: (() => Attempt)[] = [
  () => ({
    name: "raise her employee's salary",
    run: (c) => c.from("personnel").update({ salario_cop: 1 }).eq("id", her.employee).select(),
    refused: "no rows",
  }),
  () => ({
    name: "forgive her loan",
    run: (c) => c.from("loans").update({ monto_pendiente: 0 }).eq("id", her.loan).select(),
    refused: "no rows",
  }),
  () => ({
    name: "delete her payroll entry",
    run: (c) => c.from("payroll_payments").delete().eq("id", her.entry).select(),
    refused: "no rows",
  }),
  () => ({
    name: "delete her repayments",
    run: (c) => c.from("loan_payments").delete().eq("loan_id", her.loan).select(),
    refused: "no rows",
  }),
  () => ({
    name: "add a repayment row to her loan",
    run: (c) => c.from("loan_payments").insert({ loan_id: her.loan, monto: 1 }),
    refused: { code: "42501" },
  }),
  () => ({
    name: "repay her loan through the function",
    run: (c) =>
      c.rpc("add_loan_payment", {
        p_id: "his-repayment",
        p_loan_id: her.loan,
        p_fecha: "2025-03-01",
        p_monto: 1,
        p_payroll_id: null,
      }),
    refused: { code: "P0002" },
  }),
  () => ({
    name: "pay her employee",
    run: (c) =>
      c.rpc("process_payroll_payment", {
        p_personnel_id: her.employee,
        p_periodo: "2025-03-01_2025-03-14",
        p_fecha_pago: "2025-03-15",
        p_dias_no_trabajados: 0,
        p_abono_prestamo: 0,
        p_notas: "",
      }),
    refused: { code: "P0002" },
  }),
  () => ({
    name: "delete her employee through the function",
    run: (c) => c.rpc("delete_employee", { p_personnel_id: her.employee }),
    refused: { code: "P0002" },
  }),
  () => ({
    name: "mark her expense paid",
    run: (c) => c.from("expenses").update({ payment_status: "pagado" }).eq("id", her.expense).select(),
    refused: "no rows",
  }),
  () => ({
    name: "put an expense into her farm",
    run: (c) => c.from("expenses").insert({ hacienda_id: her.farm, description: "x", amount_cop: 1 }),
    refused: { code: "42501" },
  }),
  () => ({
    name: "upsert over her employee with its id",
    run: (c) =>
      c.from("personnel").upsert({ id: her.employee, hacienda_id: his.farm, nombre: "Mío" }).select(),
  }),
];

describe.skipIf(!cloudBinary())("the farm's money of one account against another", () => {

  it("loan_payments: he reads none of her repayments", async () => {
    expect(await must(ana.client.from("loan_payments").select("id").eq("loan_id", her.loan))).toHaveLength(1);
    expect(await must(beto.client.from("loan_payments").select("*"))).toEqual([]);
  });

  refusalCases(() => ({ owner: ana, other: beto }), {
    readable: OWNED,
    watched: TABLES,
    attempts,
  });

  it("his payment of his own employee never reaches her loan", async () => {
    await must(
      beto.client.rpc("process_payroll_payment", {
        p_personnel_id: his.employee,
        p_periodo: "2025-03-01_2025-03-14",
        p_fecha_pago: "2025-03-15",
        p_dias_no_trabajados: 0,
        p_abono_prestamo: 5,
        p_notas: "",
      }),
    );
    expect(await must(ana.client.from("loans").select("monto_pendiente").eq("id", her.loan))).toEqual([
      { monto_pendiente: 300_000 },
    ]);
  });
});
