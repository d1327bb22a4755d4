// Payroll and loans through the gateway: a payment stores its entry and its loan repayments
// together, an edit gives back what it repaid before, a retry stores nothing twice, a failure
// stores nothing; repayments never lose one another; an employee goes with all its rows or none.
import { resolve } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  psqlOn,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let farm = "";
let seq = 0;

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud([
    "--extra-migrations",
    resolve(__dirname, "money-fixtures"),
  ]);
  if (!cloud) return;
  ana = await newFarmUser(cloud, "ana");
  farm = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "La Esperanza" }),
  );
}, 120_000);
afterAll(async () => cloud?.stop());

async function employee(nombre = "Pedro Pérez", salario = 1_000_000) {
  const [row] = await must(
    ana.client
      .from("personnel")
      .insert({
        hacienda_id: farm,
        nombre,
        cargo: "Ordeñador",
        salario_cop: salario,
      })
      .select("id"),
  );
  return (row as { id: string }).id;
}

async function loan(personnelId: string, monto: number, fecha = "2025-01-10") {
  const [row] = await must(
    ana.client
      .from("loans")
      .insert({
        hacienda_id: farm,
        personnel_id: personnelId,
        fecha,
        monto_original: monto,
        monto_pendiente: monto,
        descripcion: `Préstamo ${++seq}`,
      })
      .select("id"),
  );
  return (row as { id: string }).id;
}

const pay = (personnelId: string, abono: number, periodo = "2025-03-01_2025-03-14") =>
  ana.client.rpc("process_payroll_payment", {
    p_personnel_id: personnelId,
    p_periodo: periodo,
    p_fecha_pago: "2025-03-15",
    p_dias_no_trabajados: 0,
    p_abono_prestamo: abono,
    p_notas: "",
  });

async function balance(loanId: string) {
  const [row] = await must(
    ana.client.from("loans").select("monto_pendiente").eq("id", loanId),
  );
  return Number((row as { monto_pendiente: number }).monto_pendiente);
}

async function repayments(loanId: string) {
  return (await must(
    ana.client
      .from("loan_payments")
      .select("id, monto, payroll_id, fecha")
      .eq("loan_id", loanId),
  )) as { id: string; monto: number; payroll_id: string; fecha: string }[];
}

async function entries(personnelId: string) {
  return (await must(
    ana.client
      .from("payroll_payments")
      .select("id, abono_prestamo, total_neto_cop, descuento_dias")
      .eq("personnel_id", personnelId),
  )) as { id: string; abono_prestamo: number; total_neto_cop: number }[];
}

describe.skipIf(!cloudBinary())("payroll and loans through the gateway", () => {
  it("repays a loan with a payment, and an edit gives back the earlier repayment first", async () => {
    const e = await employee();
    const l = await loan(e, 500_000);

    const entry = (await must(pay(e, 200_000))) as { id: string; total_neto_cop: number };
    expect(Number(entry.total_neto_cop)).toBe(800_000);
    expect(await balance(l)).toBe(300_000);
    const first = await repayments(l);
    expect(first.map((r) => [Number(r.monto), r.payroll_id, r.fecha])).toEqual([
      [200_000, entry.id, "2025-03-15"],
    ]);

    await must(pay(e, 100_000));
    expect(await balance(l)).toBe(400_000);
    expect((await repayments(l)).map((r) => Number(r.monto))).toEqual([100_000]);

    await must(pay(e, 0));
    expect(await balance(l)).toBe(500_000);
    expect(await repayments(l)).toEqual([]);
    expect(await entries(e)).toHaveLength(1);
  });

  it("keeps one entry for an employee and period when the same call comes twice, even at once", async () => {
    const e = await employee();
    const l = await loan(e, 500_000);
    await Promise.all([pay(e, 200_000), pay(e, 200_000)]);
    await must(pay(e, 200_000));
    expect(await entries(e)).toHaveLength(1);
    expect(await balance(l)).toBe(300_000);
    expect(await repayments(l)).toHaveLength(1);
  });

  it("splits a deduction over the open loans, newest first, down to the last peso of the debt", async () => {
    const e = await employee();
    const older = await loan(e, 200_000, "2025-01-01");
    const newer = await loan(e, 300_000, "2025-02-01");
    await must(pay(e, 400_000));
    expect([await balance(newer), await balance(older)]).toEqual([0, 100_000]);
    await must(pay(e, 100_000, "2025-03-15_2025-03-28"));
    expect(await balance(older)).toBe(0);
    expect((await repayments(older)).map((r) => Number(r.monto)).sort()).toEqual([100_000, 100_000]);
  });

  it("stores nothing when the payment fails inside the function", async () => {
    const e = await employee();
    const l = await loan(e, 500_000);
    const { error } = await pay(e, 13_131);
    expect(error?.message).toContain("fallo forzado");
    expect(await entries(e)).toEqual([]);
    expect(await balance(l)).toBe(500_000);
    expect(await repayments(l)).toEqual([]);
  });

  it.each([
    ["an employee that is not there", { p_personnel_id: "nadie" }, "P0002"],
    ["15.5 days off", { p_dias_no_trabajados: 15.5 }, "22023"],
    ["a negative deduction", { p_abono_prestamo: -1 }, "22023"],
    ["no period", { p_periodo: " " }, "22023"],
  ])("refuses %s", async (_name, change, code) => {
    const e = await employee();
    const { error } = await ana.client.rpc("process_payroll_payment", {
      p_personnel_id: e,
      p_periodo: "2025-04-01_2025-04-14",
      p_fecha_pago: "2025-04-15",
      p_dias_no_trabajados: 0,
      p_abono_prestamo: 0,
      p_notas: "",
      ...change,
    });
    expect(error?.code).toBe(code);
    expect(await entries(e)).toEqual([]);
  });

  it("never loses one of two repayments made at once, and takes no more than is left", async () => {
    const e = await employee();
    const l = await loan(e, 300_000);
    const repay = (id: string, monto: number) =>
      ana.client.rpc("add_loan_payment", {
        p_id: id,
        p_loan_id: l,
        p_fecha: "2025-03-01",
        p_monto: monto,
        p_payroll_id: null,
      });
    const replies = await Promise.all([repay("r-a", 100_000), repay("r-b", 100_000)]);
    expect(replies.map((r) => r.error)).toEqual([null, null]);
    expect(await balance(l)).toBe(100_000);
    await must(repay("r-b", 100_000)); // a retry of the same repayment counts once
    expect(await balance(l)).toBe(100_000);
    expect((await repay("r-c", 100_001)).error?.message).toBe(
      "El abono (100001) supera el saldo pendiente del préstamo (100000).",
    );
    await must(repay("r-c", 100_000));
    expect(await balance(l)).toBe(0);
    expect((await repayments(l)).map((r) => r.id).sort()).toEqual(["r-a", "r-b", "r-c"]);
    expect((await repay("r-d", -5)).error?.code).toBe("22023");
    expect((await repay("r-e", Number.NaN)).error?.code).toBe("22023");
  });

  it("moves a loan's balance with a corrected amount, never below what was repaid", async () => {
    const e = await employee();
    const l = await loan(e, 500_000);
    await must(pay(e, 200_000));
    await must(
      ana.client
        .from("loans")
        .update({ monto_original: 600_000, monto_pendiente: 300_000 })
        .eq("id", l),
    );
    expect(await balance(l)).toBe(400_000);
    const { error } = await ana.client
      .from("loans")
      .update({ monto_original: 100_000 })
      .eq("id", l);
    expect(error?.message).toBe(
      "El monto del préstamo (100000) no puede ser menor que lo ya abonado (200000).",
    );
    await must(
      ana.client.from("loans").update({ monto_original: 200_000 }).eq("id", l),
    );
    expect(await balance(l)).toBe(0);
  });

  it("deletes an employee with all its rows, or with a failure leaves them all", async () => {
    const e = await employee();
    const [a, b] = [await loan(e, 300_000), await loan(e, 200_000)];
    await must(pay(e, 350_000));
    await must(ana.client.rpc("delete_employee", { p_personnel_id: e }));
    expect(await must(ana.client.from("loans").select("id").in("id", [a, b]))).toEqual([]);
    expect(await must(ana.client.from("loan_payments").select("id").in("loan_id", [a, b]))).toEqual([]);
    expect(await entries(e)).toEqual([]);
    expect(await must(ana.client.from("personnel").select("id").eq("id", e))).toEqual([]);

    const f = await employee("Falla Forzada");
    const c = await loan(f, 300_000);
    await must(pay(f, 100_000));
    const { error } = await ana.client.rpc("delete_employee", { p_personnel_id: f });
    expect(error?.message).toContain("fallo forzado");
    expect(await must(ana.client.from("personnel").select("id").eq("id", f))).toHaveLength(1);
    expect(await repayments(c)).toHaveLength(1);
    expect(await entries(f)).toHaveLength(1);
    expect(await balance(c)).toBe(200_000);
  });

  it("keeps a removed employee's older payments readable, and names them as breaking the rule", async () => {
    // Written as an older version could, before an employee had to be of the farm.
    psqlOn(
      cloud!,
      `set session_replication_role = replica;
       insert into public.payroll_payments (id, user_id, hacienda_id, personnel_id, periodo, fecha_pago, total_neto_cop)
       values ('pago-huerfano', '${ana.userId}', '${farm}', 'ya-no-esta', '2024-02-Q2', '2024-02-29', 5);`,
    );
    const [row] = await must(
      ana.client.from("payroll_payments").select("personnel_id").eq("id", "pago-huerfano"),
    );
    expect(row).toEqual({ personnel_id: "ya-no-esta" });
    const breaks = (await must(
      ana.client.rpc("farm_rule_breaks_money", { p_hacienda_id: farm }),
    )) as { rule: string; row_id: string }[];
    expect(breaks.filter((b) => b.row_id === "pago-huerfano").map((b) => b.rule)).toEqual(["R11"]);
  });
});
