// @vitest-environment jsdom
// The database refuses what the screens refuse, in the screens' words, whoever writes: every
// refused value is answered 4xx with its message and leaves the stored rows as they were; every
// allowed edge is stored. One table of cases per table; then the paths that write one fact once.
import { randomUUID } from "node:crypto";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock("../../web/core/supabase", () => ({
  get supabase() {
    return active.client;
  },
}));

import {
  setHaciendasLoadState,
  writeActiveHaciendaId,
} from "../../web/core/serviceContext";
import { clearAnimalCache } from "../../web/core/animals/animalService";
import { moveAnimalsToLote } from "../../web/core/lotes/loteService";
import { writeAggregatedInventoryEntry } from "../../web/modules/InventoryModule/services/inventoryEntryService";
import {
  exitAnimals,
  loadBalanceMap,
} from "../../web/modules/InventoryModule/services/herdExit";
import { bulkPregnancyServices } from "../../web/modules/ReproductionModule/bulk/bulkPregnancyServices";
import {
  emptyBirthForm,
  registrationInput,
} from "../../web/modules/GenealogyModule/births/birthForm";
import { registerGenealogyBirth } from "../../web/modules/GenealogyModule/services/genealogyService";
import { farmToday } from "../../web/core/farmDay";

type Row = Record<string, unknown>;
type Answer = PromiseLike<{
  error: { message?: string } | null;
  status: number;
}>;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let farm = "";

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud();
  if (!cloud) return;
  ana = await newFarmUser(cloud, "ana");
  farm = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "Reglas" }),
  );
  active.client = ana.client;
  setHaciendasLoadState("populated");
  writeActiveHaciendaId(ana.userId, farm);
  clearAnimalCache();
}, 120_000);
afterAll(async () => cloud?.stop());

const db = () => ana.client;

/** Every row of a table in the farm (or all the caller's rows), in a stable order. */
async function rowsOf(
  table: string,
  order = "id",
  ofFarm = true,
): Promise<Row[]> {
  let query = db().from(table).select("*").order(order);
  if (ofFarm) query = query.eq("hacienda_id", farm);
  return must(query);
}

/** A refusal answered 4xx with exactly the given words, the table left as it was. */
async function expectRefused(
  request: () => Answer,
  message: string,
  tables: string[],
) {
  const before = await Promise.all(
    tables.map((t) => rowsOf(t, "id", t !== "loan_payments")),
  );
  const { error, status } = await request();
  expect(error?.message).toBe(message);
  expect(status).toBeGreaterThanOrEqual(400);
  expect(status).toBeLessThan(500);
  const after = await Promise.all(
    tables.map((t) => rowsOf(t, "id", t !== "loan_payments")),
  );
  expect(after).toEqual(before);
}

async function stored(request: () => Answer) {
  const { error } = await request();
  expect(error).toBeNull();
}

async function newAnimals(rows: Row[]): Promise<string[]> {
  const reply = await must(
    db().rpc("bulk_create_animals", { p_rows: rows, p_hacienda_id: farm }),
  );
  return (reply as { created: { id: string }[] }).created.map((a) => a.id);
}

const movement = (fields: Row) => ({
  hacienda_id: farm,
  date: "2026-03-01",
  quantity: 1,
  lote: "Sabana",
  owner: "Terval",
  action: "Entrada",
  animal_type: "Vaca",
  sex: "Hembra",
  ...fields,
});

describe.skipIf(!cloudBinary())("inventory_movements", () => {
  let entry = "";
  let exit = "";
  beforeAll(async () => {
    [{ id: entry }] = await must(
      db()
        .from("inventory_movements")
        .insert(movement({ quantity: 10 }))
        .select("id"),
    );
    [{ id: exit }] = await must(
      db()
        .from("inventory_movements")
        .insert(movement({ action: "Salida", quantity: 6 }))
        .select("id"),
    );
  });
  const write = (fields: Row) => () =>
    db().from("inventory_movements").insert(movement(fields));
  const edit = (id: () => string, fields: Row) => () =>
    db().from("inventory_movements").update(fields).eq("id", id());

  it.each([
    [
      "an entry of 0 head",
      write({ quantity: 0 }),
      "La cantidad debe ser mayor que cero.",
    ],
    [
      "an entry of -5 head",
      write({ quantity: -5 }),
      "La cantidad debe ser mayor que cero.",
    ],
    [
      "a negative total weight",
      write({ weight: -1 }),
      "El peso total no puede ser negativo.",
    ],
    [
      "a counted exit beyond what the owner holds",
      write({ action: "Salida", quantity: 5 }),
      'Saldo insuficiente: Terval tiene 4 vaca(s) en "Sabana", pero estás bajando 5.',
    ],
    [
      "an edit to -5 head",
      edit(() => entry, { quantity: -5 }),
      "La cantidad debe ser mayor que cero.",
    ],
    [
      "an edit of the entry below what left",
      edit(() => entry, { quantity: 5 }),
      'Este cambio dejaría el inventario de Terval en "Sabana" (Vaca) en -1 cabezas. Revisa las salidas de ese lote antes de cambiar el movimiento.',
    ],
    [
      "an edit moving the exit to a lot that holds none",
      edit(() => exit, { lote: "Otro" }),
      'Este cambio dejaría el inventario de Terval en "Otro" (Vaca) en -6 cabezas. Revisa las salidas de ese lote antes de cambiar el movimiento.',
    ],
  ])("refuses %s", async (_case, request, message) => {
    await expectRefused(request, message, ["inventory_movements"]);
  });

  it("stores the edges: an exit of exactly what is left, an edit down to 0 and a count already below 0 kept", async () => {
    await stored(write({ action: "Muerte", quantity: 4 }));
    await stored(edit(() => exit, { quantity: 4 }));
    await stored(edit(() => entry, { quantity: 8 }));
    expect((await loadBalanceMap()).get("Terval|Sabana|Vaca")).toBe(0);
    // A sale of an animal the ledger never counted: the function writes it, the count goes to -1,
    // and later edits that do not lower it are stored.
    const [bull] = await newAnimals([
      { code: "SIN-ENTRADA", sex: "macho", current_lote: "Potrero" },
    ]);
    await exitAnimals([bull], "vendido", "2026-03-02");
    const [sale] = await rowsOf("inventory_movements").then((rows) =>
      rows.filter((r) => r.lote === "Potrero"),
    );
    await stored(
      edit(() => String(sale.id), { observation: "vendido en feria" }),
    );
    expect((await loadBalanceMap()).get("Propias|Potrero|Toro")).toBe(-1);
  });

  it("a move between lots from the movement form is held to the counts, both halves or neither", async () => {
    const out = {
      ...movement({ id: entry, quantity: 20, action: "Traslado (Salida)" }),
    };
    const into = movement({
      lote: "Norte",
      quantity: 20,
      action: "Traslado (Entrada)",
    });
    await expectRefused(
      () =>
        db().rpc("save_inventory_lot_move", {
          p_hacienda_id: farm,
          p_outgoing: out,
          p_incoming: into,
        }),
      'Este cambio dejaría el inventario de Terval en "Sabana" (Vaca) en -28 cabezas. Revisa las salidas de ese lote antes de cambiar el movimiento.',
      ["inventory_movements"],
    );
  });
});

describe.skipIf(!cloudBinary())("lotes: a counted entry", () => {
  it("makes its lot a lot of the farm, under the name the exit offers", async () => {
    const entry = (lote: string, quantity = 12) =>
      writeAggregatedInventoryEntry({
        date: "2026-03-10",
        owner: "Socio",
        animalType: "bufalo",
        sex: "mixto",
        quantity,
        lote,
      });
    await entry("Potrero Socio");
    await entry(" POTRERO SOCIO ", 3);
    const lots = (await rowsOf("lotes", "nombre")).filter(
      (l) => l.nombre === "Potrero Socio",
    );
    expect(lots).toMatchObject([{ tipo: "custom", activo: true }]);
    expect((await loadBalanceMap()).get("Socio|Potrero Socio|Búfala")).toBe(15);
  });

  it.each([
    [{ p_quantity: 0 }, "La cantidad debe ser mayor que cero."],
    [
      { p_owner: " " },
      "El propietario es obligatorio para una entrada agregada.",
    ],
    [{ p_lote: "" }, "El lote es obligatorio para una entrada agregada."],
    [
      { p_lote: "L".repeat(101) },
      "El nombre del lote no puede superar 100 caracteres.",
    ],
  ])("refuses %j, making no lot either", async (change, message) => {
    await expectRefused(
      () =>
        db().rpc("write_aggregated_inventory_entry", {
          p_hacienda_id: farm,
          p_date: "2026-03-10",
          p_owner: "Socio",
          p_animal_type: "vacuno",
          p_sex: "hembra",
          p_quantity: 2,
          p_lote: "Lote Nuevo",
          ...change,
        }),
      message,
      ["inventory_movements", "lotes"],
    );
  });
});

describe.skipIf(!cloudBinary())("sales", () => {
  let id = "";
  beforeAll(async () => {
    [{ id }] = await must(
      db()
        .from("sales")
        .insert({ hacienda_id: farm, litros: 1, precio_usd: 0, precio_cop: 0 })
        .select("id"),
    );
  });
  const sale = (fields: Row) => () =>
    db()
      .from("sales")
      .insert({ hacienda_id: farm, litros: 100, precio_usd: 0.5, ...fields });

  it.each([
    ["0 litres", sale({ litros: 0 }), "Los litros deben ser mayor a 0"],
    ["-5 litres", sale({ litros: -5 }), "Los litros deben ser mayor a 0"],
    [
      "a price of -1 dollar",
      sale({ precio_usd: -1 }),
      "El precio en dólares no puede ser negativo",
    ],
    [
      "a price of -1 peso",
      sale({ precio_cop: -1 }),
      "El precio en pesos no puede ser negativo",
    ],
    [
      "a negative rate",
      sale({ tasa_p2p: -72 }),
      "Las tasas de cambio no pueden ser negativas",
    ],
    [
      "an edit to 0 litres",
      () => db().from("sales").update({ litros: 0 }).eq("id", id),
      "Los litros deben ser mayor a 0",
    ],
  ])("refuses %s", async (_case, request, message) => {
    await expectRefused(request, message, ["sales"]);
  });

  it("stored the edge: one litre at a price of 0", async () => {
    expect((await rowsOf("sales")).find((s) => s.id === id)).toMatchObject({
      litros: 1,
      precio_usd: 0,
    });
  });
});

describe.skipIf(!cloudBinary())("expenses", () => {
  const expense = (fields: Row) => () =>
    db()
      .from("expenses")
      .insert({
        hacienda_id: farm,
        description: "Sal",
        currency: "USD_P2P",
        amount_original: 100,
        amount_usd: 100,
        ...fields,
      });

  it.each([
    [
      "an amount of 0",
      expense({ amount_original: 0, amount_usd: 0 }),
      "El monto del gasto debe ser mayor que 0.",
    ],
    [
      "a negative dollar amount",
      expense({ amount_usd: -5 }),
      "El monto del gasto no puede ser negativo.",
    ],
    [
      "a negative peso amount",
      expense({ amount_cop: -1 }),
      "El monto del gasto no puede ser negativo.",
    ],
    [
      "no description",
      expense({ description: "  " }),
      "La descripción del gasto es obligatoria.",
    ],
    [
      "a paid part above the expense",
      expense({ amount_paid: 150 }),
      "El monto pagado no puede superar el monto del gasto.",
    ],
    [
      "a negative rate",
      expense({ tasa_p2p_at_save: -1 }),
      "Las tasas de cambio no pueden ser negativas.",
    ],
  ])("refuses %s", async (_case, request, message) => {
    await expectRefused(request, message, ["expenses"]);
  });

  it("stores the edges: a cent, paid in full, and an older row kept in pesos only", async () => {
    await stored(
      expense({ amount_original: 0.01, amount_usd: 0.01, amount_paid: 0.01 }),
    );
    await stored(expense({ amount_original: 100, amount_paid: 100 }));
    await stored(() =>
      db().from("expenses").insert({
        hacienda_id: farm,
        description: "Antiguo",
        amount_cop: 5000,
      }),
    );
    expect(await rowsOf("expenses")).toHaveLength(3);
  });
});

describe.skipIf(!cloudBinary())("payroll_payments, loans and personnel", () => {
  let employee = "";
  let loan = "";
  const period = "2026-03-01_2026-03-14";
  beforeAll(async () => {
    [{ id: employee }] = await must(
      db()
        .from("personnel")
        .insert({
          hacienda_id: farm,
          nombre: "Pedro",
          cargo: "Ordeñador",
          salario_cop: 1_000_000,
        })
        .select("id"),
    );
    [{ id: loan }] = await must(
      db()
        .from("loans")
        .insert({
          hacienda_id: farm,
          personnel_id: employee,
          monto_original: 500_000,
          monto_pendiente: 500_000,
        })
        .select("id"),
    );
  });
  const pay = (days: number, deduction: number) => () =>
    db().rpc("process_payroll_payment", {
      p_personnel_id: employee,
      p_periodo: period,
      p_fecha_pago: "2026-03-15",
      p_dias_no_trabajados: days,
      p_abono_prestamo: deduction,
      p_notas: "",
    });
  const tables = ["payroll_payments", "loans", "loan_payments"];

  it.each([
    [
      "a deduction of 900,000 against a debt of 500,000",
      pay(0, 900_000),
      "El abono a préstamo (900000) supera la deuda pendiente del empleado (500000).",
    ],
    [
      "a deduction above the salary left after 10 days off",
      pay(10, 400_000),
      "El abono a préstamo (400000) supera el salario que queda tras el descuento por días (333333).",
    ],
    [
      "16 days typed straight into the table",
      () =>
        db().from("payroll_payments").insert({
          hacienda_id: farm,
          personnel_id: employee,
          periodo: "x",
          dias_no_trabajados: 16,
        }),
      "Los días no trabajados deben estar entre 0 y 15",
    ],
    [
      "a stored deduction above the salary",
      () =>
        db().from("payroll_payments").insert({
          hacienda_id: farm,
          personnel_id: employee,
          periodo: "x",
          salario_base_cop: 100,
          abono_prestamo: 101,
        }),
      "El abono a préstamo no puede superar el salario que queda tras el descuento por días",
    ],
    [
      "a loan of 0",
      () =>
        db().from("loans").insert({
          hacienda_id: farm,
          personnel_id: employee,
          monto_original: 0,
        }),
      "Ingrese un monto válido",
    ],
  ])("refuses %s", async (_case, request, message) => {
    await expectRefused(request, message, tables);
  });

  it("refuses a negative salary", async () => {
    await expectRefused(
      () =>
        db().from("personnel").update({ salario_cop: -1 }).eq("id", employee),
      "El salario no puede ser negativo",
      ["personnel"],
    );
  });

  it("stores the edge: all that is left of the salary, every peso of it reaching the loan", async () => {
    await stored(pay(10, 333_333));
    const [entry] = await rowsOf("payroll_payments");
    expect(entry).toMatchObject({
      abono_prestamo: 333_333,
      total_neto_cop: 0,
      descuento_dias: 666_667,
    });
    const [stillOwed] = (await rowsOf("loans")).filter((l) => l.id === loan);
    expect(stillOwed.monto_pendiente).toBe(166_667);
  });
});

describe.skipIf(!cloudBinary())("supplies and supply_movements", () => {
  let item = "";
  beforeAll(async () => {
    item = randomUUID();
    await must(
      db()
        .from("supplies")
        .insert({ id: item, hacienda_id: farm, name: "Sal", quantity: 10 }),
    );
  });
  const stock = (quantity: number, type: string) => () =>
    db().rpc("supply_update_stock", {
      p_movement_id: randomUUID(),
      p_supply_id: item,
      p_hacienda_id: farm,
      p_quantity: quantity,
      p_type: type,
      p_reason: "Consumo rápido",
    });
  const tables = ["supplies", "supply_movements"];

  it.each([
    [
      "an OUT of -10",
      stock(-10, "OUT"),
      "La cantidad debe ser mayor que cero.",
    ],
    ["an IN of 0", stock(0, "IN"), "La cantidad debe ser mayor que cero."],
    ["an OUT beyond the stock", stock(11, "OUT"), "Stock insuficiente"],
    [
      "a negative stock typed into the item",
      () => db().from("supplies").update({ quantity: -1 }).eq("id", item),
      "La cantidad en stock no puede ser negativa",
    ],
    [
      "a movement of -3 written straight into the log",
      () =>
        db().from("supply_movements").insert({
          id: randomUUID(),
          hacienda_id: farm,
          supply_id: item,
          type: "OUT",
          quantity: -3,
        }),
      "La cantidad debe ser mayor que cero.",
    ],
  ])("refuses %s", async (_case, request, message) => {
    await expectRefused(request, message, tables);
  });

  it("stores the edge: an OUT of the whole stock", async () => {
    await stored(stock(10, "OUT"));
    expect((await rowsOf("supplies"))[0]).toMatchObject({ quantity: 0 });
  });
});

describe.skipIf(!cloudBinary())(
  "animals, births and animal_events: parents of the right sex",
  () => {
    let cow = "";
    let bull = "";
    let calf = "";
    beforeAll(async () => {
      [cow, bull] = await newAnimals([
        { code: "MADRE-1", sex: "hembra" },
        { code: "TORO-1", sex: "macho" },
      ]);
      const saved = await must(
        db().rpc("managed_save_birth", {
          p_date: "2026-02-01",
          p_sex: "hembra",
          p_animal_type: "vacuno",
          p_mother_animal_id: cow,
          p_father_animal_id: bull,
          p_hacienda_id: farm,
        }),
      );
      calf = (saved as { child_animal_id: string }).child_animal_id;
    });
    // The parents exist only once the cases run, so the cases name them then.
    const birth = (fields: () => Row) => () =>
      db().rpc("managed_save_birth", {
        p_date: "2026-02-02",
        p_sex: "macho",
        p_animal_type: "vacuno",
        p_hacienda_id: farm,
        ...fields(),
      });
    const tables = ["births", "animals", "inventory_movements"];

    it.each([
      [
        "a bull as mother",
        birth(() => ({ p_mother_animal_id: bull })),
        "La madre debe ser una hembra.",
      ],
      [
        "a cow as father",
        birth(() => ({ p_mother_animal_id: cow, p_father_animal_id: cow })),
        "El padre debe ser un macho.",
      ],
      [
        "a bull linked as a calf’s mother in the record",
        () =>
          db()
            .from("animals")
            .update({ mother_animal_id: bull })
            .eq("id", calf),
        "La madre debe ser una hembra.",
      ],
      [
        "a mother changed into a male",
        () => db().from("animals").update({ sex: "macho" }).eq("id", cow),
        "Este animal es la madre de otras crías del registro; no puede ser macho.",
      ],
      [
        "a negative current weight",
        () =>
          db().from("animals").update({ current_weight: -1 }).eq("id", calf),
        "El peso actual no puede ser negativo.",
      ],
    ])("refuses %s", async (_case, request, message) => {
      await expectRefused(request, message, tables);
    });

    it("refuses a weighing of 0 kg in the feed and stores one of 340", async () => {
      const weighing = (weight: number) => () =>
        db()
          .from("animal_events")
          .insert({
            hacienda_id: farm,
            animal_id: calf,
            event_type: "weighing",
            source_module: "ficha",
            occurred_at: "2026-03-01",
            payload: { weight, source: "event" },
          });
      await expectRefused(weighing(0), "El peso debe ser mayor que cero.", [
        "animal_events",
      ]);
      await stored(weighing(340));
    });

    it("a second calf of one mother on one day without a code is numbered _2", async () => {
      const form = {
        ...emptyBirthForm("2026-03-05"),
        mother_reference: "MADRE-1",
        mother_animal_id: cow,
      };
      const first = await registerGenealogyBirth(registrationInput(form));
      const second = await registerGenealogyBirth(registrationInput(form));
      expect([first.child_code, second.child_code]).toEqual([
        "Nacimiento_20260305",
        "Nacimiento_20260305_2",
      ]);
    });
  },
);

describe.skipIf(!cloudBinary())("one path per fact", () => {
  it("a lot change from the animal record moves its count, so its sale leaves every lot right", async () => {
    // The entry is recorded today, so the move and the sale that follow it are today's too.
    const today = farmToday();
    const [heifer] = await must(
      db().rpc("bulk_create_animals", {
        p_rows: [{ code: "NOV-1", sex: "hembra", current_lote: "Becerros" }],
        p_hacienda_id: farm,
        p_register_entry: true,
        p_entry: { lote: "Becerros" },
      }),
    ).then((reply) =>
      (reply as { created: { id: string }[] }).created.map((a) => a.id),
    );
    const [mautas] = await must(
      db()
        .from("lotes")
        .insert({ hacienda_id: farm, nombre: "Mautas" })
        .select("id"),
    );
    await moveAnimalsToLote([heifer], String(mautas.id), {
      date: today,
      fromRecord: true,
    });
    await exitAnimals([heifer], "vendido", today);
    const balance = await loadBalanceMap();
    expect([
      balance.get("Propias|Becerros|Vaca"),
      balance.get("Propias|Mautas|Vaca"),
    ]).toEqual([0, 0]);
    const moves = (await rowsOf("inventory_movements", "action"))
      .filter((m) => String(m.action).startsWith("Traslado"))
      .reverse();
    expect(moves).toMatchObject([
      {
        action: "Traslado (Salida)",
        lote: "Becerros",
        date: today,
        quantity: 1,
      },
      {
        action: "Traslado (Entrada)",
        lote: "Mautas",
        date: today,
        quantity: 1,
      },
    ]);
    const events = await must(
      db()
        .from("animal_events")
        .select("event_type, occurred_at, payload")
        .eq("animal_id", heifer),
    );
    expect(events).toContainEqual({
      event_type: "potrero_change",
      occurred_at: today,
      payload: { from_lote: "Becerros", to_lote: "Mautas" },
    });
  });

  it('the bulk pregnancy load notes its entries as "Entrada (carga preñez)"', async () => {
    const [created] = await bulkPregnancyServices({
      lotes: () => [],
      refresh: async () => undefined,
    }).bulkCreateAnimals(
      [
        {
          code: "PREÑ-1",
          chip_code: "PREÑ-1",
          practical_code: null,
          animal_type: "bufalo",
          sex: "hembra",
          status: "activo",
          origin: "manual",
          current_lote: null,
          current_lote_id: null,
          birth_date: null,
          birth_date_confidence: "verified",
        },
      ],
      farm,
      {
        lote: "General",
        observation: "Carga de preñez — 1 hembra",
      },
    );
    const [event] = await must(
      db()
        .from("animal_events")
        .select("notes")
        .eq("animal_id", created.id)
        .eq("event_type", "inventory_in"),
    );
    expect(event.notes).toBe(`Entrada (carga preñez) — ${created.id}`);
  });
});
