// @vitest-environment jsdom
// The animal record's services and the report joins, unchanged, against a real local cloud with
// stand-ins of the fattening, health and reproduction tables.
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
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
import {
  clearAnimalCache,
  loadAnimals,
  mergeAnimals,
  updateAnimal,
} from "../../web/core/animals/animalService";
import {
  loadBreedComposition,
  saveBreedComposition,
} from "../../web/core/ficha/breedService";
import {
  animalSaveErrorMessage,
  loadWeighingHistory,
} from "../../web/core/ficha/fichaService";
import {
  loadActiveTreatmentCounts,
  loadCalvingMetrics,
  loadLastWeights,
} from "../../web/reports/joins/joinLoaders";

// jsdom's URL is not Node's: build the path from the module's own address text.
const here = dirname(fileURLToPath(import.meta.url));
const fixtures = join(here, "animal-record-fixtures");
// Births are written only by the births functions; this folder lets a suite add them directly.
const birthFixtures = join(here, "reproduction-fixtures");

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let farm = "";

async function addAnimal(fields: Record<string, unknown>): Promise<string> {
  const row = await must(
    ana.client
      .from("animals")
      .insert({ user_id: ana.userId, hacienda_id: farm, ...fields })
      .select("id")
      .single(),
  );
  return (row as { id: string }).id;
}

async function addEvents(animalId: string, events: Record<string, unknown>[]) {
  await must(
    ana.client.from("animal_events").insert(
      events.map((event) => ({
        user_id: ana.userId,
        hacienda_id: farm,
        animal_id: animalId,
        source_module: "ficha",
        ...event,
      })),
    ),
  );
}

const shares = async (animalId: string) =>
  (await loadBreedComposition(animalId)).map((s) => [
    s.breed_name,
    s.percentage,
    s.source,
  ]);

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud([
    "--extra-migrations",
    fixtures,
    "--extra-migrations",
    birthFixtures,
  ]);
  if (!cloud) return;
  ana = await newFarmUser(cloud, "ana");
  active.client = ana.client;
  farm = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "La Esperanza" }),
  );
  writeActiveHaciendaId(ana.userId, farm);
  setHaciendasLoadState("populated");
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())("breed composition", () => {
  it("replaces every share, also ones computed elsewhere, by manual ones in the animal’s farm", async () => {
    const cow = await addAnimal({ code: "BR-1" });
    await must(
      ana.client.from("animal_breed_composition").insert({
        user_id: ana.userId,
        animal_id: cow,
        breed_name: "Criollo",
        percentage: 100,
        source: "padres",
      }),
    );
    await saveBreedComposition(cow, [
      { breed_name: " Brahman ", percentage: 50 },
      { breed_name: '"Gyr" 🐂', percentage: 49.9995 },
    ]);
    expect(await shares(cow)).toEqual([
      ["Brahman", 50, "manual"],
      ['"Gyr" 🐂', 49.9995, "manual"],
    ]);
    const farms = await must(
      ana.client
        .from("animal_breed_composition")
        .select("hacienda_id")
        .eq("animal_id", cow),
    );
    expect(farms).toEqual([{ hacienda_id: farm }, { hacienda_id: farm }]);
  });

  const long = "R".repeat(500);
  it.each([
    [
      "a sum of 99.99",
      [
        { breed_name: "A", percentage: 50 },
        { breed_name: "B", percentage: 49.99 },
      ],
      "La suma de porcentajes debe ser 100%. Actual: 99.9900%",
    ],
    [
      "a sum of 1000",
      [{ breed_name: "A", percentage: 1e3 }],
      "La suma de porcentajes debe ser 100%. Actual: 1000.0000%",
    ],
    [
      "a share of 0",
      [
        { breed_name: "A", percentage: 100 },
        { breed_name: "B", percentage: 0 },
      ],
      "Todos los porcentajes deben ser mayores a 0",
    ],
    [
      "a share of -5",
      [
        { breed_name: "A", percentage: 105 },
        { breed_name: "B", percentage: -5 },
      ],
      "Todos los porcentajes deben ser mayores a 0",
    ],
    [
      "a percent as text",
      [{ breed_name: "A", percentage: "abc" }],
      "Cada raza necesita un nombre y un porcentaje numérico",
    ],
    [
      "rows that are a string",
      "Brahman 100",
      "La composición racial debe ser una lista de razas",
    ],
    [
      "a list of numbers",
      [100],
      "Cada raza necesita un nombre y un porcentaje numérico",
    ],
    [
      "an empty list",
      [],
      "La suma de porcentajes debe ser 100%. Actual: 0.0000%",
    ],
    // Passes the first checks: refused half-way through the writing, after the old rows went.
    [
      "a 500-character breed",
      [
        { breed_name: "A", percentage: 50 },
        { breed_name: long, percentage: 50 },
      ],
      "El nombre de la raza admite hasta 200 caracteres",
    ],
    [
      "a blank breed",
      [
        { breed_name: "A", percentage: 50 },
        { breed_name: "  ", percentage: 50 },
      ],
      "Cada raza necesita un nombre",
    ],
  ])("refuses %s and keeps the old shares", async (_case, rows, message) => {
    const cow = await addAnimal({ code: `BR-${Math.random()}` });
    await saveBreedComposition(cow, [
      { breed_name: "Holstein", percentage: 100 },
    ]);
    const { error } = await ana.client.rpc("replace_breed_composition", {
      p_animal_id: cow,
      p_rows: rows,
    });
    expect(error?.message).toBe(message);
    expect(await shares(cow)).toEqual([["Holstein", 100, "manual"]]);
  });

  it("checks the sum before sending anything", async () => {
    const before = ana.requests.length;
    await expect(
      saveBreedComposition("00000000-0000-0000-0000-000000000000", [
        { breed_name: "A", percentage: 99.9 },
      ]),
    ).rejects.toThrow("La suma de porcentajes debe ser 100%. Actual: 99.9000%");
    expect(ana.requests.length).toBe(before);
  });
});

describe.skipIf(!cloudBinary())("editing and merging", () => {
  it("answers an edit to a code already in use with the record’s message", async () => {
    await addAnimal({ code: "ED-1" });
    const other = await addAnimal({ code: "ED-2" });
    const error = await updateAnimal(other, { code: "ED-1" }).then(
      () => null,
      (e: unknown) => e,
    );
    expect(animalSaveErrorMessage("ED-1", error)).toBe(
      'Ya existe otro animal con el código "ED-1". Usá un código único.',
    );
    expect(animalSaveErrorMessage("ED-1", new Error("sin red"))).toBe(
      "No se pudo guardar: sin red",
    );
  });

  it("keeps the lot id in step with a lot changed by its name", async () => {
    const lot = (await must(
      ana.client
        .from("lotes")
        .insert({ user_id: ana.userId, hacienda_id: farm, nombre: "Ordeño" })
        .select("id")
        .single(),
    )) as { id: string };
    const cow = await addAnimal({ code: "LT-1" });
    await updateAnimal(cow, { current_lote: "Ordeño" });
    expect(
      await must(
        ana.client
          .from("animals")
          .select("current_lote, current_lote_id")
          .eq("id", cow)
          .single(),
      ),
    ).toEqual({
      current_lote: "Ordeño",
      current_lote_id: lot.id,
    });
  });

  it.each([
    ["keeps the kept animal’s shares", true, [["Brahman", 100, "manual"]]],
    [
      "takes the duplicate’s shares when the kept animal has none",
      false,
      [["Gyr", 100, "manual"]],
    ],
  ])(
    "moves the duplicate’s events, drops it from the lists and %s",
    async (_case, keptHasShares, expected) => {
      const kept = await addAnimal({ code: `MG-${keptHasShares}` });
      const duplicate = await addAnimal({ code: `MG-${keptHasShares}-dup` });
      if (keptHasShares)
        await saveBreedComposition(kept, [
          { breed_name: "Brahman", percentage: 100 },
        ]);
      await saveBreedComposition(duplicate, [
        { breed_name: "Gyr", percentage: 100 },
      ]);
      await addEvents(duplicate, [
        { event_type: "note", notes: "del duplicado" },
      ]);
      await mergeAnimals(kept, duplicate);
      expect(await shares(kept)).toEqual(expected);
      expect(
        await must(
          ana.client
            .from("animal_events")
            .select("notes")
            .eq("animal_id", kept),
        ),
      ).toEqual([{ notes: "del duplicado" }]);
      clearAnimalCache();
      expect((await loadAnimals()).map((a) => a.id)).not.toContain(duplicate);
    },
  );
});

describe.skipIf(!cloudBinary())("weighings and report joins", () => {
  it('gives "Últ. Peso" the newest numeric weighing with its date', async () => {
    const calf = await addAnimal({ code: "PW-1" });
    const other = await addAnimal({ code: "PW-2" });
    await addEvents(calf, [
      {
        event_type: "weighing",
        occurred_at: "2024-01-01",
        payload: { weight: 180 },
      },
      {
        event_type: "weighing",
        occurred_at: "2024-03-01",
        payload: { weight: 212.5, body_condition: 3 },
      },
      {
        event_type: "weighing",
        occurred_at: "2024-04-01",
        payload: { weight: "230" },
      },
      {
        event_type: "note",
        occurred_at: "2024-05-01",
        payload: { weight: 999 },
      },
      // A typed day that is no date: the event is kept, but it is not the newest weighing.
      {
        event_type: "weighing",
        occurred_at: "mañana temprano",
        payload: { weight: 998 },
      },
      {
        event_type: "weighing",
        occurred_at: "2024-02-30",
        payload: { weight: 997 },
      },
    ]);
    const days = await must(
      ana.client
        .from("animal_events")
        .select("event_date, weight")
        .eq("animal_id", calf)
        .order("weight")
        .order("event_date"),
    );
    expect(days).toEqual([
      { event_date: "2024-01-01", weight: 180 },
      { event_date: "2024-03-01", weight: 212.5 },
      { event_date: null, weight: 997 },
      { event_date: null, weight: 998 },
      { event_date: "2024-04-01", weight: null },
      { event_date: "2024-05-01", weight: null },
    ]);
    const last = await loadLastWeights([calf, other, calf]);
    expect(Object.fromEntries(last)).toEqual({
      [calf]: { weight: 212.5, date: "2024-03-01" },
    });
  });

  it("lists a fattening weighing and its feed copy once, beside the feed’s own", async () => {
    const steer = await addAnimal({ code: "CB-1" });
    const ceba = (await must(
      ana.client
        .from("ceba_animals")
        .insert({
          user_id: ana.userId,
          hacienda_id: farm,
          animal_uuid: steer,
          entry_weight: 250,
          entry_date: "2024-01-15",
        })
        .select("id")
        .single(),
    )) as { id: string };
    const weighings = (await must(
      ana.client
        .from("ceba_weighings")
        .insert([
          {
            user_id: ana.userId,
            hacienda_id: farm,
            animal_id: ceba.id,
            date: "2024-02-01",
            weight: 300,
            body_condition: 3,
          },
          {
            user_id: ana.userId,
            hacienda_id: farm,
            animal_id: ceba.id,
            date: "2024-03-02",
            weight: 330,
          },
        ])
        .select("id")
        .order("date"),
    )) as { id: string }[];
    await addEvents(steer, [
      {
        event_type: "weighing",
        source_module: "ceba",
        source_id: weighings[1].id,
        occurred_at: "2024-03-02",
        payload: { weight: 330 },
      },
      {
        event_type: "weighing",
        occurred_at: "2024-04-01",
        payload: { weight: 345, source: "event" },
      },
    ]);
    const history = await loadWeighingHistory(steer);
    expect(history.map((w) => [w.date, w.weight, w.source])).toEqual([
      ["2024-04-01", 345, "event"],
      ["2024-03-02", 330, "ceba"],
      ["2024-02-01", 300, "ceba"],
    ]);
  });

  it("counts active treatments and calving metrics of the farm", async () => {
    const cow = await addAnimal({ code: "RP-1", sex: "hembra" });
    const healthy = await addAnimal({ code: "RP-2" });
    const row = (fields: Record<string, unknown>) => ({
      user_id: ana.userId,
      hacienda_id: farm,
      ...fields,
    });
    await must(
      ana.client
        .from("active_treatments")
        .insert([
          row({ animal_uuid: cow, estado: "activo" }),
          row({ animal_uuid: cow, estado: "activo" }),
          row({ animal_uuid: cow, estado: "completado" }),
        ]),
    );
    // One cycle per calving, opened from its birth; the deleted one does not count.
    const calving = async (date: string): Promise<string> => {
      const birth = await must(
        ana.client.rpc("conf_add_birth", {
          p_hacienda_id: farm,
          p_mother: cow,
          p_date: date,
        }),
      );
      const cycle = (await must(
        ana.client.rpc("reproduction_upsert_cycle_for_birth", {
          p_birth_id: birth,
        }),
      )) as { cycle_id: string };
      return cycle.cycle_id;
    };
    for (const date of ["2022-01-10", "2023-01-20", "2024-02-01"]) {
      await calving(date);
    }
    const dropped = await calving("2021-01-01");
    await must(
      ana.client
        .from("reproduction_cycles")
        .update({ deleted_at: new Date().toISOString() })
        .eq("id", dropped)
        .select("id"),
    );
    expect(
      Object.fromEntries(await loadActiveTreatmentCounts([cow, healthy])),
    ).toEqual({ [cow]: 2 });
    const metrics = await loadCalvingMetrics([cow, healthy], farm);
    expect(metrics.get(cow)).toMatchObject({ parity: 3, iciDaysAvg: 376 });
    expect(metrics.has(healthy)).toBe(false);
  });
});
