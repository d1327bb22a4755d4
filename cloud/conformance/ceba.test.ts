// @vitest-environment jsdom
// The fattening services, unchanged, against a real local cloud: reads, saves, moves, bulk
// writes, exits with their sale, the lot delete and the farm's categories.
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
  deleteCebaAnimal,
  deleteCebaLote,
  findCebaAnimalByUuid,
  loadCebaAnimals,
  loadCebaLotTransfers,
  loadCebaWeighings,
  loadLatestCebaWeighings,
  moveCebaAnimals,
  registerCebaExit,
  saveBulkCebaWeighings,
  saveCebaAnimal,
  saveCebaLote,
} from "../../web/modules/CebaModule/services/cebaService";
import {
  addCebaCategory,
  loadCebaCategories,
} from "../../web/modules/CebaModule/services/cebaCategories";

const here = dirname(fileURLToPath(import.meta.url));
const fixtures = join(here, "ceba-fixtures");

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let farm = "";
let farm2 = "";

const scoped = (fields: Record<string, unknown>, hacienda = farm) => ({
  user_id: ana.userId,
  hacienda_id: hacienda,
  ...fields,
});

async function addCebaAnimal(
  fields: Record<string, unknown> = {},
  hacienda = farm,
): Promise<string> {
  const row = await must(
    ana.client
      .from("ceba_animals")
      .insert(
        // Entered before the weighings, moves and exits the cases date in 2024.
        scoped(
          {
            tag_number: "T",
            entry_weight: 200,
            entry_date: "2023-01-01",
            ...fields,
          },
          hacienda,
        ),
      )
      .select("id")
      .single(),
  );
  return (row as { id: string }).id;
}

async function addHerdAnimal(code: string, hacienda = farm): Promise<string> {
  const row = await must(
    ana.client
      .from("animals")
      .insert(scoped({ code }, hacienda))
      .select("id")
      .single(),
  );
  return (row as { id: string }).id;
}

const countOf = async (table: string, column: string, value: string) =>
  (
    await ana.client
      .from(table)
      .select("id", { count: "exact", head: true })
      .eq(column, value)
  ).count;

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud(["--extra-migrations", fixtures]);
  if (!cloud) return;
  ana = await newFarmUser(cloud, "ana");
  active.client = ana.client;
  farm = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "La Esperanza" }),
  );
  farm2 = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "El Paraíso" }),
  );
  writeActiveHaciendaId(ana.userId, farm);
  setHaciendasLoadState("populated");
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())(
  "the two newest weighings of each animal",
  () => {
    it("keeps the newest of animals not deleted, cut at the limit, ties by lowest id", async () => {
      const home = await must(
        ana.client.rpc("create_hacienda_with_check", { p_nombre: "Los Pesos" }),
      );
      const a = await addCebaAnimal({ tag_number: "A" }, home);
      const b = await addCebaAnimal({ tag_number: "B" }, home);
      const gone = await addCebaAnimal({ tag_number: "C" }, home);
      const d = await addCebaAnimal({ tag_number: "D" }, home);
      const elsewhere = await addCebaAnimal({ tag_number: "E" }, farm2);
      const weigh = (animal: string, date: string, weight: number, at = home) =>
        scoped({ animal_id: animal, date, weight }, at);
      await must(
        ana.client
          .from("ceba_weighings")
          .insert([
            weigh(a, "2024-05-01", 250.5),
            weigh(a, "2024-04-01", 240),
            weigh(a, "2024-03-01", 230),
            weigh(b, "2024-04-15", 300),
            weigh(b, "2024-04-15", 301),
            weigh(gone, "2024-06-01", 999),
            weigh(d, "2024-01-01", 210),
            weigh(elsewhere, "2024-06-01", 500, farm2),
          ]),
      );
      await must(
        ana.client
          .from("ceba_animals")
          .update({ deleted_at: new Date().toISOString() })
          .eq("id", gone),
      );
      // Two weighings of B on one day: the lower id is the newer.
      const [bFirst, bSecond] = (
        (await must(
          ana.client
            .from("ceba_weighings")
            .select("id, weight")
            .eq("animal_id", b)
            .order("id"),
        )) as { id: string; weight: number }[]
      ).map((w) => w.weight);

      const latest = async (limit: number, animals: string[] | null = null) => {
        const rows = (await must(
          ana.client.rpc("ceba_latest_weighings", {
            p_hacienda_id: home,
            p_limit: limit,
            p_animal_ids: animals,
          }),
        )) as Record<string, unknown>[];
        return Object.fromEntries(
          rows.map(({ animal_id, ...rest }) => [animal_id as string, rest]),
        );
      };
      const both = (
        d1: string,
        w1: number,
        d2: string | null,
        w2: number | null,
      ) => ({
        newest_date: d1,
        newest_weight: w1,
        second_date: d2,
        second_weight: w2,
      });
      const cases: [
        string,
        number,
        string[] | null,
        Record<string, unknown>,
      ][] = [
        [
          "every weighing",
          50_000,
          null,
          {
            [a]: both("2024-05-01", 250.5, "2024-04-01", 240),
            [b]: both("2024-04-15", bFirst, "2024-04-15", bSecond),
            [d]: both("2024-01-01", 210, null, null),
          },
        ],
        // The deleted animal's newer weighing takes no place among the newest four.
        [
          "the newest four",
          4,
          null,
          {
            [a]: both("2024-05-01", 250.5, "2024-04-01", 240),
            [b]: both("2024-04-15", bFirst, "2024-04-15", bSecond),
          },
        ],
        [
          "the newest three",
          3,
          null,
          {
            [a]: both("2024-05-01", 250.5, null, null),
            [b]: both("2024-04-15", bFirst, "2024-04-15", bSecond),
          },
        ],
        [
          "listed ids only",
          50_000,
          [d],
          { [d]: both("2024-01-01", 210, null, null) },
        ],
      ];
      for (const [name, limit, animals, expected] of cases) {
        expect(await latest(limit, animals), name).toEqual(expected);
      }

      writeActiveHaciendaId(ana.userId, home);
      try {
        const figures = Object.fromEntries(
          (await loadCebaAnimals()).map((x) => [
            x.tag_number,
            [
              x.current_weight,
              x.last_weighing_date,
              x.second_last_weighing_weight,
            ],
          ]),
        );
        expect(figures).toEqual({
          A: [250.5, "2024-05-01", 240],
          B: [bFirst, "2024-04-15", bSecond],
          D: [210, "2024-01-01", null],
        });
      } finally {
        writeActiveHaciendaId(ana.userId, farm);
      }
    });
  },
);

describe.skipIf(!cloudBinary())("what the animal record reads", () => {
  it("finds the fattening row of a herd animal only in the active farm", async () => {
    const here = await addHerdAnimal("CB-1");
    const there = await addHerdAnimal("CB-2", farm2);
    const id = await addCebaAnimal({ animal_uuid: here, category: "mauto" });
    await addCebaAnimal({ animal_uuid: there }, farm2);
    expect(await findCebaAnimalByUuid(here)).toMatchObject({
      id,
      category: "mauto",
      entry_weight: 200,
      status: "activo",
      purchase_info: {},
    });
    expect(await findCebaAnimalByUuid(there)).toBeNull();
  });

  it("lists weighings and lot moves newest first, at most 500", async () => {
    const id = await addCebaAnimal();
    const day = (i: number) =>
      new Date(Date.UTC(2023, 0, 1) + i * 86_400_000)
        .toISOString()
        .slice(0, 10);
    await must(
      ana.client
        .from("ceba_weighings")
        .insert(
          Array.from({ length: 501 }, (_, i) =>
            scoped({ animal_id: id, date: day(i), weight: 200 + i / 2 }),
          ),
        ),
    );
    await must(
      ana.client.from("ceba_lot_transfers").insert([
        scoped({
          animal_id: id,
          date: "2024-01-01",
          from_lote: null,
          to_lote: "A",
        }),
        scoped({
          animal_id: id,
          date: "2024-02-01",
          from_lote: "A",
          to_lote: "B",
        }),
      ]),
    );
    const weighings = await loadCebaWeighings(id);
    expect(weighings).toHaveLength(500);
    expect(weighings[0]).toMatchObject({ date: day(500), weight: 450 });
    expect(weighings.at(-1)?.date).toBe(day(1));
    const moves = await loadCebaLotTransfers(id);
    expect(moves.map((m) => [m.date, m.from_lote, m.to_lote])).toEqual([
      ["2024-02-01", "A", "B"],
      ["2024-01-01", null, "A"],
    ]);
  });

  it("removes an animal's weighings, health events and moves with it", async () => {
    const id = await addCebaAnimal();
    await must(
      ana.client
        .from("ceba_weighings")
        .insert(scoped({ animal_id: id, date: "2024-01-02", weight: 210 })),
    );
    await must(
      ana.client
        .from("ceba_health_events")
        .insert(
          scoped({ animal_id: id, date: "2024-01-02", product: "Ivermectina" }),
        ),
    );
    await must(
      ana.client
        .from("ceba_lot_transfers")
        .insert(scoped({ animal_id: id, date: "2024-01-02", to_lote: "A" })),
    );
    await deleteCebaAnimal(id);
    for (const table of [
      "ceba_weighings",
      "ceba_health_events",
      "ceba_lot_transfers",
    ]) {
      expect(await countOf(table, "animal_id", id)).toBe(0);
    }
  });
});

describe.skipIf(!cloudBinary())("lots, moves and weighings", () => {
  it("writes one transfer from A to none when an edit clears the lot, none when it keeps it", async () => {
    const saved = await saveCebaAnimal({
      tag_number: "E-1",
      entry_weight: 210,
      current_lote: "A",
    });
    await saveCebaAnimal({ ...saved, notes: "sin cambio de lote" });
    expect(await loadCebaLotTransfers(saved.id)).toEqual([]);
    await saveCebaAnimal({ ...saved, current_lote: "" });
    expect(
      (await loadCebaLotTransfers(saved.id)).map((t) => [
        t.from_lote,
        t.to_lote,
      ]),
    ).toEqual([["A", null]]);
  });

  it("moves 3 animals with one transfer each, with the date and reason", async () => {
    const ids = [
      await addCebaAnimal({ current_lote: "A" }),
      await addCebaAnimal({ current_lote: "A" }),
      await addCebaAnimal({ current_lote: "A" }),
    ];
    await moveCebaAnimals(ids, "A", "B", "2024-05-02", "Mejor pasto");
    const rows = (await must(
      ana.client
        .from("ceba_lot_transfers")
        .select("animal_id, from_lote, to_lote, date, reason")
        .in("animal_id", ids),
    )) as Record<string, unknown>[];
    expect(rows).toHaveLength(3);
    expect(
      new Set(
        rows.map((r) =>
          JSON.stringify([r.from_lote, r.to_lote, r.date, r.reason]),
        ),
      ),
    ).toEqual(
      new Set([JSON.stringify(["A", "B", "2024-05-02", "Mejor pasto"])]),
    );
    const lots = await must(
      ana.client.from("ceba_animals").select("current_lote").in("id", ids),
    );
    expect(lots).toEqual([
      { current_lote: "B" },
      { current_lote: "B" },
      { current_lote: "B" },
    ]);
  });

  it("stores no weighing of a bulk list with one bad row", async () => {
    const id = await addCebaAnimal();
    const result = await saveBulkCebaWeighings([
      { animal_id: id, date: "2024-05-01", weight: 250, body_condition: 3 },
      { animal_id: id, date: "2024-05-01", weight: -1, body_condition: 3 },
      { animal_id: id, date: "2024-05-01", weight: 260, body_condition: 4 },
    ]);
    expect(result).toMatchObject({ saved: 0, errors: 3 });
    expect(await countOf("ceba_weighings", "animal_id", id)).toBe(0);
  });

  it("clears a deleted lot's name from its animals of that farm only", async () => {
    const lote = await saveCebaLote({ name: "Borrar", target_weight_kg: 400 });
    const mine = await addCebaAnimal({ current_lote: "Borrar" });
    const elsewhere = await addCebaAnimal({ current_lote: "Borrar" }, farm2);
    await deleteCebaLote(lote.id);
    const rows = await must(
      ana.client
        .from("ceba_animals")
        .select("id, current_lote")
        .in("id", [mine, elsewhere]),
    );
    expect(
      new Map(
        (rows as { id: string; current_lote: string | null }[]).map((r) => [
          r.id,
          r.current_lote,
        ]),
      ),
    ).toEqual(
      new Map([
        [mine, null],
        [elsewhere, "Borrar"],
      ]),
    );
    expect(await countOf("ceba_lotes", "id", lote.id)).toBe(0);
    await expect(deleteCebaLote(lote.id)).rejects.toMatchObject({
      code: "42501",
    });
  });
});

describe.skipIf(!cloudBinary())("exit and sale", () => {
  const sellTwo = async (secondNotes: string | null) => {
    const first = await addCebaAnimal({ current_lote: "Venta" });
    const second = await addCebaAnimal({
      current_lote: "Venta",
      notes: secondNotes,
    });
    const exits = [
      {
        id: first,
        status: "vendido" as const,
        exit_date: "2024-06-01",
        exit_weight: 400,
        exit_reason: "Vendido a X",
      },
      {
        id: second,
        status: "vendido" as const,
        exit_date: "2024-06-01",
        exit_weight: 420,
        exit_reason: "Vendido a X",
      },
    ];
    return { first, second, exits };
  };
  const salesOf = (buyer: string) =>
    must(
      ana.client
        .from("ceba_sales")
        .select(
          "id, date, total_animals, total_weight, price_per_kg, total_price, currency",
        )
        .eq("buyer_name", buyer),
    ) as Promise<Record<string, unknown>[]>;

  it("writes one sale of 820 kg and 2,050 with two lines, and both animals sold", async () => {
    const { first, second, exits } = await sellTwo(null);
    await registerCebaExit(exits, {
      buyer_name: "X",
      price_per_kg: 2.5,
      currency: "USD",
    });
    const sales = await salesOf("X");
    expect(sales).toEqual([
      expect.objectContaining({
        date: "2024-06-01",
        total_animals: 2,
        total_weight: 820,
        price_per_kg: 2.5,
        total_price: 2050,
        currency: "USD",
      }),
    ]);
    expect(
      await countOf("ceba_sale_animals", "sale_id", sales[0].id as string),
    ).toBe(2);
    const animals = await must(
      ana.client
        .from("ceba_animals")
        .select("status, exit_reason, exit_weight")
        .in("id", [first, second]),
    );
    expect(animals).toEqual(
      expect.arrayContaining([
        { status: "vendido", exit_reason: "Vendido a X", exit_weight: 400 },
        { status: "vendido", exit_reason: "Vendido a X", exit_weight: 420 },
      ]),
    );
    // A retry of the same exit records nothing more.
    await expect(
      registerCebaExit(exits, {
        buyer_name: "X",
        price_per_kg: 2.5,
        currency: "USD",
      }),
    ).rejects.toMatchObject({
      message: "La salida de estos animales ya estaba registrada",
    });
    expect(await salesOf("X")).toHaveLength(1);
  });

  it("leaves nothing when the second animal's exit fails", async () => {
    const { first, second, exits } = await sellTwo("falla forzada");
    await expect(
      registerCebaExit(
        exits.map((e) => ({ ...e, exit_reason: "Vendido a Z" })),
        { buyer_name: "Z", price_per_kg: 2.5, currency: "USD" },
      ),
    ).rejects.toBeTruthy();
    expect(await salesOf("Z")).toEqual([]);
    const animals = await must(
      ana.client
        .from("ceba_animals")
        .select("status")
        .in("id", [first, second]),
    );
    expect(animals).toEqual([{ status: "activo" }, { status: "activo" }]);
  });

  it("writes no sale for deaths, and a sale of 0 for exits without weights", async () => {
    const dead = await addCebaAnimal();
    await registerCebaExit(
      [
        {
          id: dead,
          status: "muerto",
          exit_date: "2024-06-02",
          exit_reason: "Muerte",
        },
      ],
      {
        buyer_name: "Nadie",
        price_per_kg: 3,
        currency: "COP",
      },
    );
    expect(await salesOf("Nadie")).toEqual([]);
    const light = await addCebaAnimal();
    await registerCebaExit(
      [{ id: light, status: "vendido", exit_date: "2024-06-02" }],
      {
        buyer_name: "Cero",
        price_per_kg: 3,
        currency: "BS",
      },
    );
    expect(await salesOf("Cero")).toEqual([
      expect.objectContaining({ total_weight: 0, total_price: 0 }),
    ]);
  });
});

describe.skipIf(!cloudBinary())("categories of a farm", () => {
  it("seeds 17 categories once, also under two first loads at the same moment", async () => {
    const fresh = await must(
      ana.client.rpc("create_hacienda_with_check", { p_nombre: "Nueva" }),
    );
    const [one, two] = await Promise.all([
      loadCebaCategories(fresh),
      loadCebaCategories(fresh),
    ]);
    expect(one).toEqual(two);
    expect(one.vacuno.map((c) => c.id)).toEqual([
      "mauto",
      "mauta",
      "novillo",
      "novilla",
      "toro_descarte",
      "vaca_descarte",
      "otro",
    ]);
    expect(one.bufalo).toHaveLength(10);
    expect(await countOf("ceba_categories", "hacienda_id", fresh)).toBe(17);
    await loadCebaCategories(fresh);
    expect(await countOf("ceba_categories", "hacienda_id", fresh)).toBe(17);

    expect(await addCebaCategory(fresh, "vacuno", " Becerra ", 7)).toBe(
      "becerra",
    );
    const stored = await must(
      ana.client
        .from("ceba_categories")
        .select("label, position")
        .eq("hacienda_id", fresh)
        .eq("slug", "becerra"),
    );
    expect(stored).toEqual([{ label: "Becerra", position: 7 }]);
    expect((await loadCebaCategories(fresh)).vacuno.at(-1)).toEqual({
      id: "becerra",
      label: "Becerra",
    });
    await expect(
      addCebaCategory(fresh, "vacuno", "Bécerra", 8),
    ).rejects.toThrow("Esa categoría ya existe");
    await expect(addCebaCategory(fresh, "vacuno", "   ", 8)).rejects.toThrow(
      "La etiqueta no puede estar vacía",
    );
    // The same slug may stand once per type.
    expect(await addCebaCategory(fresh, "bufalo", "Becerra", 10)).toBe(
      "becerra",
    );
  });
});

describe.skipIf(!cloudBinary())("the list of a large farm", () => {
  it("loads 20,000 animals with the same newest weighings as one read of them all", async () => {
    const big = await must(
      ana.client.rpc("create_hacienda_with_check", { p_nombre: "Grande" }),
    );
    writeActiveHaciendaId(ana.userId, big);
    try {
      const ids: string[] = [];
      for (let chunk = 0; chunk < 20; chunk++) {
        const rows = (await must(
          ana.client
            .from("ceba_animals")
            .insert(
              Array.from({ length: 1000 }, (_, i) =>
                scoped(
                  {
                    tag_number: `G-${chunk}-${i}`,
                    entry_weight: 200,
                    entry_date: "2024-01-01",
                  },
                  big,
                ),
              ),
            )
            .select("id"),
        )) as { id: string }[];
        ids.push(...rows.map((r) => r.id));
      }
      // Three weighings for every fifth animal, one for the others of the first half.
      const weighings = ids.flatMap((id, i) =>
        i % 5 === 0
          ? [1, 2, 3].map((k) =>
              scoped(
                {
                  animal_id: id,
                  date: `2024-0${k + 1}-0${1 + (i % 9)}`,
                  weight: 200 + k * 10 + (i % 7),
                },
                big,
              ),
            )
          : i < 10_000
            ? [scoped({ animal_id: id, date: "2024-03-15", weight: 230 }, big)]
            : [],
      );
      for (let i = 0; i < weighings.length; i += 1000) {
        await must(
          ana.client
            .from("ceba_weighings")
            .insert(weighings.slice(i, i + 1000)),
        );
      }
      const all = (await must(
        ana.client
          .from("ceba_weighings")
          .select("id, animal_id, weight, date")
          .eq("hacienda_id", big)
          .order("date", { ascending: false })
          .order("id"),
      )) as { animal_id: string; weight: number; date: string }[];
      const expected = new Map<string, { date: string; weight: number }[]>();
      for (const row of all) {
        const list = expected.get(row.animal_id) ?? [];
        if (list.length < 2) list.push({ date: row.date, weight: row.weight });
        expected.set(row.animal_id, list);
      }

      const animals = await loadCebaAnimals();
      expect(animals).toHaveLength(20_000);
      for (const a of animals) {
        const [n1, n2] = expected.get(a.id) ?? [];
        expect([
          a.current_weight,
          a.last_weighing_date,
          a.second_last_weighing_date,
          a.second_last_weighing_weight,
        ]).toEqual([
          n1?.weight ?? 200,
          n1?.date ?? null,
          n2?.date ?? null,
          n2?.weight ?? null,
        ]);
      }
      // The batched path, taken when the list was cut, gives the same answer.
      const ctx = { userId: ana.userId, haciendaId: big };
      const whole = await loadLatestCebaWeighings(ctx, ids, true);
      const batched = await loadLatestCebaWeighings(ctx, ids, false);
      expect(batched).toEqual(whole);
    } finally {
      writeActiveHaciendaId(ana.userId, farm);
    }
  }, 300_000);
});
