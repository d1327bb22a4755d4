// @vitest-environment jsdom
// An animal's events lie within its life and not after its farm's today, weighings weigh more
// than zero, and a value PostgreSQL cannot read is refused in Spanish: tried through the real
// gateway as the page and as another client would, each refusal answered 4xx with its words and
// the rows left as they were; each allowed edge stored. Today is fixed at 18/12/2026.
import { resolve } from "node:path";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  psqlOn,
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
import { exitAnimals } from "../../web/modules/InventoryModule/services/herdExit";
import { registerCebaExit } from "../../web/modules/CebaModule/services/cebaService";
import { saveWeighing } from "../../web/modules/MilkWeighingModule/services/milkWeighingService";

type Row = Record<string, unknown>;
type Answer = PromiseLike<{
  error: { message?: string } | null;
  status?: number;
}>;

const TODAY = "2026-12-18";
let cloud: FarmCloud | null = null;
let ana: FarmUser;
let farm = "";
const db = () => ana.client;

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud([
    "--extra-migrations",
    resolve(__dirname, "births-fixtures"),
  ]);
  if (!cloud) return;
  ana = await newFarmUser(cloud, "ana");
  farm = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "Fechas" }),
  );
  await must(ana.client.rpc("conf_set_today", { p_today: TODAY }));
  active.client = ana.client;
  setHaciendasLoadState("populated");
  writeActiveHaciendaId(ana.userId, farm);
  clearAnimalCache();
}, 120_000);
afterAll(async () => cloud?.stop());

const scoped = (fields: Row): Row => ({ hacienda_id: farm, ...fields });

async function animal(code: string, fields: Row = {}): Promise<string> {
  const reply = await must(
    db().rpc("bulk_create_animals", {
      p_rows: [{ code, sex: "hembra", ...fields }],
      p_hacienda_id: farm,
    }),
  );
  return (reply as { created: { id: string }[] }).created[0].id;
}

async function insert(table: string, fields: Row): Promise<string> {
  const row = await must(
    db().from(table).insert(scoped(fields)).select("id").single(),
  );
  return String((row as { id: unknown }).id);
}

async function rowsOf(table: string): Promise<Row[]> {
  const query = db().from(table).select("*").order("id");
  return must(
    table === "treatment_applications" ? query : query.eq("hacienda_id", farm),
  );
}

/** Refused 4xx with exactly these words, the tables left as they were. */
async function expectRefused(
  request: () => Answer | Promise<unknown>,
  message: string,
  tables: string[],
) {
  const before = await Promise.all(tables.map(rowsOf));
  let failure: { message?: string; status?: number } | null = null;
  try {
    const answer = (await request()) as {
      error?: { message?: string };
      status?: number;
    } | null;
    if (answer && answer.error) {
      failure = { message: answer.error.message, status: answer.status };
    }
  } catch (thrown) {
    failure = thrown as { message?: string };
  }
  expect(failure?.message).toBe(message);
  if (failure?.status !== undefined) {
    expect(failure.status).toBeGreaterThanOrEqual(400);
    expect(failure.status).toBeLessThan(500);
  }
  expect(await Promise.all(tables.map(rowsOf))).toEqual(before);
}

async function stored(request: () => Answer) {
  const { error } = await request();
  expect(error).toBeNull();
}

const weighingEvent = (animalId: string, day: string): Row =>
  scoped({
    animal_id: animalId,
    event_type: "weighing",
    occurred_at: day,
    source_module: "ficha",
    payload: { weight: 180 },
  });

const milk = (animalId: string, day: string, am: unknown, pm: unknown = null) =>
  scoped({ animal_id: animalId, date: day, am_liters: am, pm_liters: pm });

describe.skipIf(!cloudBinary())("an animal's own dates", () => {
  let calf = "";
  let cow = "";
  let weighed = "";
  let lot: string[] = [];
  beforeAll(async () => {
    calf = await animal("TERNERA-11", { birth_date: "2026-12-11" });
    cow = await animal("VACA-2023", { birth_date: "2023-05-04" });
    weighed = await animal("PESADA", { birth_date: "2026-01-10" });
    await must(
      db().from("animal_events").insert(weighingEvent(weighed, "2026-12-15")),
    );
    lot = [
      await animal("LOTE-A", { birth_date: "2025-02-01" }),
      await animal("LOTE-B", { birth_date: "2025-02-01" }),
    ];
    await must(
      db().from("animal_events").insert(weighingEvent(lot[1], "2026-12-16")),
    );
  });
  const EXIT_TABLES = [
    "animals",
    "animal_events",
    "animal_deaths",
    "inventory_movements",
  ];

  it.each([
    [
      'the record\'s "Dar de baja": a death before the birth',
      () => exitAnimals([calf], "muerto", "2026-12-01", { reason: "Diarrea" }),
      "La fecha de la muerte (01/12/2026) es anterior al nacimiento del animal (11/12/2026).",
    ],
    [
      "exit_animals: a sale dated ahead",
      () =>
        db().rpc("exit_animals", {
          p_animal_ids: [cow],
          p_hacienda_id: farm,
          p_exit_type: "vendido",
          p_exit_date: "2027-06-01",
        }),
      "La fecha de la venta (01/06/2027) no puede ser posterior a hoy (18/12/2026).",
    ],
    [
      "register_animal_death: a death years before the birth",
      () =>
        db().rpc("register_animal_death", {
          p_animal_id: cow,
          p_date: "2020-01-01",
          p_cause: "Enfermedad",
        }),
      "La fecha de la muerte (01/01/2020) es anterior al nacimiento del animal (04/05/2023).",
    ],
    [
      "a death before a weighing already stored",
      () => exitAnimals([weighed], "muerto", "2026-12-10"),
      "La fecha de la muerte (10/12/2026) es anterior al pesaje del 15/12/2026.",
    ],
    [
      "a sale of a lot before a weighing of one of its animals, naming it",
      () =>
        db().rpc("exit_animals", {
          p_animal_ids: lot,
          p_hacienda_id: farm,
          p_exit_type: "vendido",
          p_exit_date: "2026-12-12",
        }),
      "LOTE-B: La fecha de la venta (12/12/2026) es anterior al pesaje del 16/12/2026.",
    ],
    [
      "a birth date moved after a weighing already stored",
      () =>
        db()
          .from("animals")
          .update({ birth_date: "2026-12-16" })
          .eq("id", weighed),
      "La fecha de nacimiento (16/12/2026) es posterior al pesaje del 15/12/2026.",
    ],
    [
      "a birth dated tomorrow",
      () =>
        db().from("animals").update({ birth_date: "2026-12-19" }).eq("id", cow),
      "La fecha de nacimiento (19/12/2026) no puede ser posterior a hoy (18/12/2026).",
    ],
    [
      "a counted death dated tomorrow",
      () =>
        db()
          .from("inventory_movements")
          .insert(
            scoped({ action: "Muerte", quantity: 1, lote: "Sabana", date: "2026-12-19" }),
          ),
      "La fecha de la muerte (19/12/2026) no puede ser posterior a hoy (18/12/2026).",
    ],
    [
      "a counted sale dated next year",
      () =>
        db()
          .from("inventory_movements")
          .insert(
            scoped({ action: "Salida", quantity: 1, lote: "Sabana", date: "2027-01-05" }),
          ),
      "La fecha de la salida (05/01/2027) no puede ser posterior a hoy (18/12/2026).",
    ],
  ])("refuses %s", async (_case, request, message) => {
    await expectRefused(request, message, EXIT_TABLES);
  });

  it("stores a death on the day of the last weighing and on the farm's today, and events on it", async () => {
    const old = await animal("VIEJA", { birth_date: "2020-02-02" });
    await must(
      db().from("animal_events").insert(weighingEvent(old, "2026-12-18")),
    );
    expect(await exitAnimals([old], "muerto", TODAY)).toMatchObject({
      exited: 1,
    });
    // The day of the death is still within its life; the day after is not.
    await stored(() =>
      db()
        .from("animal_events")
        .insert(scoped({ ...weighingEvent(old, TODAY), event_type: "note" })),
    );
    await stored(() =>
      db().rpc("exit_animals", {
        p_animal_ids: [weighed],
        p_hacienda_id: farm,
        p_exit_type: "vendido",
        p_exit_date: "2026-12-15",
      }),
    );
  });
});

describe.skipIf(!cloudBinary())("the events of each module", () => {
  let cow = "";
  let entered = "";
  let dead = "";
  let lactation = "";
  let treatment = "";
  let ceba = "";
  let soldCeba = "";
  let heifer = "";
  beforeAll(async () => {
    cow = await animal("MODULOS", { birth_date: "2026-06-01" });
    // Born the same day, with no lactation open: a start before her birth is judged alone.
    heifer = await animal("NOVILLA", { birth_date: "2026-06-01" });
    // No birth date: its life starts at its entry into the herd.
    entered = await animal("ENTRADA");
    await must(
      db()
        .from("animal_events")
        .insert(
          scoped({
            animal_id: entered,
            event_type: "inventory_in",
            occurred_at: "2026-12-10",
            source_module: "inventory",
          }),
        ),
    );
    dead = await animal("MUERTA", { birth_date: "2025-01-01" });
    await must(
      db().rpc("register_animal_death", {
        p_animal_id: dead,
        p_date: "2026-11-30",
        p_cause: "Rayo",
      }),
    );
    lactation = await insert("milk_lactation_periods", {
      animal_id: cow,
      calving_date: "2026-09-01",
    });
    treatment = await insert("active_treatments", {
      animal_id: "MODULOS",
      animal_uuid: cow,
      diagnostico: "Mastitis",
      fecha_inicio: "2026-12-01",
    });
    ceba = await insert("ceba_animals", {
      tag_number: "N-07",
      entry_date: "2026-11-07",
      entry_weight: 210,
    });
    soldCeba = await insert("ceba_animals", {
      tag_number: "N-08",
      entry_date: "2026-10-01",
      entry_weight: 200,
    });
    await registerCebaExit([
      { id: soldCeba, status: "vendido", exit_date: "2026-12-01" },
    ]);
  });

  it.each([
    [
      "a weighing in the feed before the birth",
      () =>
        db().from("animal_events").insert(weighingEvent(cow, "2026-05-31")),
      "La fecha del pesaje (31/05/2026) es anterior al nacimiento del animal (01/06/2026).",
      ["animal_events"],
    ],
    [
      "a weighing before the entry of an animal without birth date",
      () =>
        db().from("animal_events").insert(weighingEvent(entered, "2026-12-01")),
      "La fecha del pesaje (01/12/2026) es anterior a la entrada del animal (10/12/2026).",
      ["animal_events"],
    ],
    [
      "a service after the death",
      () =>
        db().from("animal_events").insert({
          ...weighingEvent(dead, "2026-12-05"),
          event_type: "service",
        }),
      "La fecha del servicio (05/12/2026) es posterior a la muerte del animal (30/11/2026).",
      ["animal_events"],
    ],
    [
      "a lot move dated before the birth",
      async () =>
        db().rpc("move_animals_to_lote", {
          p_animal_ids: [cow],
          p_lote_id: await insert("lotes", { nombre: "Destino" }),
          p_hacienda_id: farm,
          p_date: "2026-05-01",
        }),
      "La fecha del cambio de lote (01/05/2026) es anterior al nacimiento del animal (01/06/2026).",
      ["animals", "animal_events", "inventory_movements"],
    ],
    [
      "a milk weighing dated the farm's tomorrow, through the page",
      () =>
        saveWeighing({
          id: "",
          animal_id: cow,
          lactation_id: lactation,
          date: "2026-12-19",
          am_liters: 8,
          pm_liters: null,
          calf_size: "sin_becerro",
          calf_present: false,
          milking_type: "simple",
          notes: null,
        } as never),
      "La fecha del pesaje de leche (19/12/2026) no puede ser posterior a hoy (18/12/2026).",
      ["milk_weighing_records", "animal_events"],
    ],
    [
      "a milk weighing of 0 litres",
      () => db().from("milk_weighing_records").insert(milk(cow, TODAY, 0, 0)),
      "El pesaje de leche debe ser mayor que cero: anota los litros de la mañana o de la tarde.",
      ["milk_weighing_records"],
    ],
    [
      "a negative milking sent straight to the table",
      () => db().from("milk_weighing_records").insert(milk(cow, TODAY, -3)),
      "Los litros de la mañana (AM) deben estar entre 0 y 99, con un decimal como máximo.",
      ["milk_weighing_records"],
    ],
    [
      "a lactation started before the birth",
      () =>
        db()
          .from("milk_lactation_periods")
          .insert(scoped({ animal_id: heifer, calving_date: "2026-01-01" })),
      "La fecha del inicio de la lactancia (01/01/2026) es anterior al nacimiento del animal (01/06/2026).",
      ["milk_lactation_periods"],
    ],
    [
      "a dry-off before the lactation's start",
      () =>
        db()
          .from("milk_lactation_periods")
          .update({ status: "dry", dry_off_date: "2026-08-01" })
          .eq("id", lactation),
      "La fecha de secado (01/08/2026) es anterior al inicio de la lactancia (01/09/2026).",
      ["milk_lactation_periods"],
    ],
    [
      "a treatment started before the birth",
      () =>
        db().from("active_treatments").insert(
          scoped({
            animal_id: "MODULOS",
            animal_uuid: cow,
            diagnostico: "Cojera",
            fecha_inicio: "2026-05-20",
          }),
        ),
      "La fecha del inicio del tratamiento (20/05/2026) es anterior al nacimiento del animal (01/06/2026).",
      ["active_treatments"],
    ],
    [
      "a dose marked applied tomorrow",
      () =>
        db().from("treatment_applications").insert({
          treatment_id: treatment,
          fecha: "2026-12-19T15:00:00Z",
          aplicado: true,
        }),
      "La fecha de la dosis aplicada (19/12/2026) no puede ser posterior a hoy (18/12/2026).",
      ["treatment_applications"],
    ],
    [
      "a health plan entry of an animal after its death",
      () =>
        db().from("treatments").insert(
          scoped({
            animal_id: dead,
            fecha_aplicacion: "2026-12-02",
            medicamento: "Ivermectina",
            cantidad: 1,
          }),
        ),
      "La fecha de la aplicación (02/12/2026) es posterior a la muerte del animal (30/11/2026).",
      ["treatments"],
    ],
    [
      "a palpation before the birth",
      () =>
        db()
          .from("palpation_records")
          .insert(
            scoped({
              animal_id: cow,
              palpation_date: "2026-04-01",
              result: "vacia",
            }),
          ),
      "La fecha de la palpación (01/04/2026) es anterior al nacimiento del animal (01/06/2026).",
      ["palpation_records"],
    ],
    [
      "a fattening exit ten months before the entry",
      () =>
        registerCebaExit([
          { id: ceba, status: "vendido", exit_date: "2026-01-01" },
        ]),
      "La fecha de la venta (01/01/2026) es anterior a la entrada a ceba del animal (07/11/2026).",
      ["ceba_animals", "ceba_sales"],
    ],
    [
      "a fattening weighing dated tomorrow",
      () =>
        db()
          .from("ceba_weighings")
          .insert(scoped({ animal_id: ceba, date: "2026-12-19", weight: 250 })),
      "La fecha del pesaje (19/12/2026) no puede ser posterior a hoy (18/12/2026).",
      ["ceba_weighings"],
    ],
    [
      "a fattening weighing of 0 kg",
      () =>
        db()
          .from("ceba_weighings")
          .insert(scoped({ animal_id: ceba, date: TODAY, weight: 0 })),
      "El peso debe ser mayor que cero.",
      ["ceba_weighings"],
    ],
    [
      "a fattening health event after the sale",
      () =>
        db().from("ceba_health_events").insert(
          scoped({
            animal_id: soldCeba,
            date: "2026-12-05",
            product: "Vacuna",
          }),
        ),
      "La fecha del evento sanitario (05/12/2026) es posterior a la venta del animal (01/12/2026).",
      ["ceba_health_events"],
    ],
  ])("refuses %s", async (_case, request, message, tables) => {
    await expectRefused(request, message, tables);
  });

  it("stores events on the birth date and on the farm's today, and plans dated ahead", async () => {
    await stored(() =>
      db().from("animal_events").insert(weighingEvent(cow, "2026-06-01")),
    );
    await stored(() =>
      db().from("animal_events").insert(weighingEvent(entered, "2026-12-10")),
    );
    // What a farmer reports of a cow's past as she arrives may precede her entry, never her
    // birth: a service reckoned back from her months of gestation, a calving from her months in
    // milk.
    await stored(() =>
      db().rpc("register_pregnancy", {
        p_mother_animal_id: entered,
        p_service_date: "2026-09-20",
        p_hacienda_id: farm,
      }),
    );
    await stored(() =>
      db()
        .from("milk_lactation_periods")
        .insert(scoped({ animal_id: entered, calving_date: "2026-11-02" })),
    );
    await stored(() =>
      db().from("milk_weighing_records").insert(milk(cow, TODAY, 0, 6.5)),
    );
    await stored(() =>
      db()
        .from("ceba_weighings")
        .insert(scoped({ animal_id: ceba, date: "2026-11-07", weight: 212 })),
    );
    // Plans: the next application, a dose not yet given, the next due date.
    await stored(() =>
      db().from("treatments").insert(
        scoped({
          animal_id: cow,
          fecha_aplicacion: TODAY,
          fecha_proxima: "2027-03-18",
          medicamento: "Aftosa",
          cantidad: 1,
        }),
      ),
    );
    await stored(() =>
      db().from("treatment_applications").insert({
        treatment_id: treatment,
        fecha: "2027-01-05T12:00:00Z",
        aplicado: false,
      }),
    );
    await stored(() =>
      db().from("ceba_health_events").insert(
        scoped({
          animal_id: ceba,
          date: TODAY,
          product: "Desparasitante",
          next_due_date: "2027-02-01",
        }),
      ),
    );
    // A death on the day of a stored dose plan: plans are not events of its life.
    await stored(() =>
      db().rpc("exit_animals", {
        p_animal_ids: [cow],
        p_hacienda_id: farm,
        p_exit_type: "muerto",
        p_exit_date: TODAY,
      }),
    );
  });
});

describe.skipIf(!cloudBinary())("values PostgreSQL cannot read", () => {
  const sale = (fields: Row) =>
    scoped({
      fecha_inicio: "2026-12-01",
      fecha_cierre: "2026-12-07",
      litros: 120,
      tipo: "Vaca",
      precio_cop: 1800,
      precio_usd: 0.45,
      ...fields,
    });
  let storedSale = "";
  beforeAll(async () => {
    storedSale = await insert("sales", sale({}));
  });

  it.each([
    [
      "0.4 litres where litres are whole",
      () => db().from("sales").insert(sale({ litros: 0.4 })),
      'El valor "0.4" de litros no es válido: debe ser un número entero.',
    ],
    [
      "a price that is not a number",
      () => db().from("sales").insert(sale({ precio_cop: "NaN" })),
      'El valor "NaN" de precio_cop no es válido: debe ser un número.',
    ],
    [
      "an infinite price on an edit",
      () =>
        db()
          .from("sales")
          .update({ precio_usd: "Infinity" })
          .eq("id", storedSale),
      'El valor "Infinity" de precio_usd no es válido: debe ser un número.',
    ],
    [
      "a date that is not in the calendar",
      () => db().from("sales").insert(sale({ fecha_cierre: "2026-02-30" })),
      'La fecha "2026-02-30" de fecha_cierre no existe en el calendario.',
    ],
    [
      "a fraction sent to a function's whole-number argument",
      () =>
        db().rpc("reproduction_register_event", {
          p_cycle_id: "00000000-0000-0000-0000-000000000000",
          p_event_type: "pregnancy_loss",
          p_event_date: TODAY,
          p_loss_gestational_age_days: 12.5,
        }),
      'El valor "12.5" de loss_gestational_age_days no es válido: debe ser un número entero.',
    ],
  ])("refuses %s in Spanish", async (_case, request, message) => {
    await expectRefused(request, message, ["sales"]);
  });
});

describe.skipIf(!cloudBinary())("rows stored before the rules", () => {
  it("are kept, and the farm's check names each with its rule", async () => {
    const calf = await animal("ANTIGUA", { birth_date: "2026-12-11" });
    const ceba = await insert("ceba_animals", {
      tag_number: "VIEJO-1",
      entry_date: "2026-11-07",
      entry_weight: 200,
    });
    // Written as an older release would have, past today's triggers.
    const at = (sql: string) =>
      psqlOn(
        cloud!,
        `set session_replication_role = replica; ${sql}; set session_replication_role = origin;`,
      );
    at(
      `update public.animals set status = 'muerto', exit_date = '2026-12-01' where id = '${calf}'`,
    );
    at(
      `update public.ceba_animals set status = 'vendido', exit_date = '2026-01-01' where id = '${ceba}'`,
    );
    at(
      `insert into public.ceba_weighings (user_id, hacienda_id, animal_id, date, weight)
       values ('${ana.userId}', '${farm}', '${ceba}', '2026-12-25', 250)`,
    );
    const cow = await animal("ORDEÑO-VIEJO", { birth_date: "2020-03-03" });
    at(
      `insert into public.milk_weighing_records (user_id, hacienda_id, animal_id, date, am_liters)
       values ('${ana.userId}', '${farm}', '${cow}', '2026-12-10', 0)`,
    );
    at(`update public.animals set current_weight = 'NaN' where id = '${cow}'`);
    const breaks = (await must(
      db().rpc("farm_rule_breaks_dates", { p_hacienda_id: farm }),
    )) as { rule: string; table_name: string; detail: string }[];
    const mine = breaks
      .filter((b) => /ANTIGUA|VIEJO|current_weight/.test(b.detail))
      .map((b) => [b.rule, b.table_name, b.detail])
      .sort();
    expect(mine).toEqual(
      [
        [
          "R1",
          "animals",
          "ANTIGUA: La fecha de la muerte (01/12/2026) es anterior al nacimiento del animal (11/12/2026).",
        ],
        [
          "R1",
          "ceba_animals",
          "VIEJO-1: La fecha de la venta (01/01/2026) es anterior a la entrada a ceba del animal (07/11/2026).",
        ],
        [
          "R1",
          "ceba_weighings",
          "VIEJO-1: La fecha del pesaje (25/12/2026) es posterior a la venta del animal (01/01/2026).",
        ],
        ["R15", "animals", 'El valor "NaN" de current_weight no es un número.'],
        [
          "R2",
          "ceba_weighings",
          "VIEJO-1: La fecha del pesaje (25/12/2026) es posterior a hoy (18/12/2026).",
        ],
        [
          "R3",
          "milk_weighing_records",
          "ORDEÑO-VIEJO: El pesaje de leche del 10/12/2026 no tiene litros (0 L).",
        ],
      ].sort(),
    );
    // Kept as they were: an older row may still be edited otherwise.
    await stored(() =>
      db().from("animals").update({ notes: "revisar" }).eq("id", calf),
    );
  });
});
