// The store, one account against another: neither reads nor changes the other's shelves, items or
// movements, and the stock function refuses the other's items.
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

const TABLES = ["supply_shelves", "supplies", "supply_movements"] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = {
  farm: "",
  shelf: "her-shelf",
  item: "her-item",
  movement: "her-movement",
};
const his = { farm: "", item: "his-item" };

beforeAll(async () => {
  const started = await startTwoFarms();
  if (!started) return;
  ({ cloud, ana, beto, herFarm: her.farm, hisFarm: his.farm } = started);
  await must(
    ana.client
      .from("supply_shelves")
      .insert({ id: her.shelf, hacienda_id: her.farm, label: "Farmacia" }),
  );
  await must(
    ana.client
      .from("supplies")
      .insert({
        id: her.item,
        hacienda_id: her.farm,
        shelf_id: her.shelf,
        name: "Ivermectina",
        quantity: 4,
      }),
  );
  await must(
    beto.client
      .from("supplies")
      .insert({
        id: his.item,
        hacienda_id: his.farm,
        name: "Sal",
        quantity: 1,
      }),
  );
  await must(
    ana.client.rpc("supply_update_stock", {
      p_movement_id: her.movement,
      p_supply_id: her.item,
      p_hacienda_id: her.farm,
      p_quantity: 1,
      p_type: "OUT",
      p_reason: "Consumo rápido",
    }),
  );
}, 120_000);
afterAll(async () => cloud?.stop());

const attempts: (() => Attempt)[] = [
  () => ({
    name: "rename her shelf",
    run: (c) =>
      c
        .from("supply_shelves")
        .update({ label: "Mía" })
        .eq("id", her.shelf)
        .select(),
    refused: "no rows",
  }),
  () => ({
    name: "delete her item",
    run: (c) => c.from("supplies").delete().eq("id", her.item).select(),
    refused: "no rows",
  }),
  () => ({
    name: "unclassify her items",
    run: (c) =>
      c
        .from("supplies")
        .update({ shelf_id: null })
        .eq("shelf_id", her.shelf)
        .select(),
    refused: "no rows",
  }),
  () => ({
    name: "delete her movement",
    run: (c) =>
      c.from("supply_movements").delete().eq("id", her.movement).select(),
    refused: "no rows",
  }),
  () => ({
    name: "take stock of her item in her farm",
    run: (c) =>
      c.rpc("supply_update_stock", {
        p_movement_id: "his-1",
        p_supply_id: her.item,
        p_hacienda_id: her.farm,
        p_quantity: 1,
        p_type: "OUT",
        p_reason: "x",
      }),
  }),
  () => ({
    name: "take stock of her item without a farm",
    run: (c) =>
      c.rpc("supply_update_stock", {
        p_movement_id: "his-2",
        p_supply_id: her.item,
        p_hacienda_id: null,
        p_quantity: 1,
        p_type: "IN",
        p_reason: "x",
      }),
  }),
  () => ({
    name: "replay her movement id on his own item",
    run: (c) =>
      c.rpc("supply_update_stock", {
        p_movement_id: her.movement,
        p_supply_id: his.item,
        p_hacienda_id: his.farm,
        p_quantity: 1,
        p_type: "IN",
        p_reason: "x",
      }),
    refused: "no rows",
  }),
  () => ({
    name: "upsert over her item with its id",
    run: (c) =>
      c
        .from("supplies")
        .upsert({
          id: her.item,
          hacienda_id: his.farm,
          name: "Mía",
          quantity: 99,
        })
        .select(),
  }),
  () => ({
    name: "put a shelf into her farm",
    run: (c) =>
      c
        .from("supply_shelves")
        .insert({ hacienda_id: her.farm, label: "Intrusa" }),
    refused: { code: "42501" },
  }),
];

describe.skipIf(!cloudBinary())(
  "the store of one account against another",
  () => {
    refusalCases(() => ({ owner: ana, other: beto }), {
      readable: TABLES,
      watched: TABLES,
      attempts,
    });

    it("her own rows stand as she wrote them", async () => {
      expect(
        await must(
          ana.client.from("supplies").select("quantity").eq("id", her.item),
        ),
      ).toEqual([{ quantity: 3 }]);
    });
  },
);
