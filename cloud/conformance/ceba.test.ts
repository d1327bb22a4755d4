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
  findCebaAnimalByUuid,
  loadCebaLotTransfers,
  loadCebaWeighings,
} from "../../web/modules/CebaModule/services/cebaService";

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
        scoped({ tag_number: "T", entry_weight: 200, ...fields }, hacienda),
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
            scoped({ animal_id: id, date: day(i), weight: 200 + i }),
          ),
        ),
    );
    await must(
      ana.client
        .from("ceba_lot_transfers")
        .insert([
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
    expect(weighings[0]).toMatchObject({ date: day(500), weight: 700 });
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
