// Fattening, one account against another: he reads none of her lots, animals, weighings, health
// events, moves, sales or her farm's categories, and cannot weigh, move, sell, delete or add
// categories there, nor hang his rows on her animals or sales.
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

const TABLES = [
  "ceba_lotes",
  "ceba_animals",
  "ceba_weighings",
  "ceba_health_events",
  "ceba_lot_transfers",
  "ceba_sales",
  "ceba_sale_animals",
] as const;
const WATCHED = [...TABLES, "ceba_categories"];

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = {
  farm: "",
  lote: "",
  animal: "",
  sold: "",
  sale: "",
  weighing: "",
};
const his = { farm: "", animal: "" };

async function insertOne(
  user: FarmUser,
  table: string,
  fields: Record<string, unknown>,
): Promise<string> {
  const row = await must(
    user.client.from(table).insert(fields).select("id").single(),
  );
  return (row as { id: string }).id;
}

beforeAll(async () => {
  const started = await startTwoFarms();
  if (!started) return;
  ({ cloud, ana, beto, herFarm: her.farm, hisFarm: his.farm } = started);
  const mine = (fields: Record<string, unknown>) => ({
    hacienda_id: her.farm,
    ...fields,
  });
  her.lote = await insertOne(ana, "ceba_lotes", mine({ name: "Norte" }));
  her.animal = await insertOne(
    ana,
    "ceba_animals",
    mine({
      tag_number: "V-1",
      entry_weight: 200,
      entry_date: "2024-01-10",
      current_lote: "Norte",
    }),
  );
  her.sold = await insertOne(
    ana,
    "ceba_animals",
    mine({
      tag_number: "V-2",
      entry_weight: 210,
      entry_date: "2024-01-10",
      current_lote: "Norte",
    }),
  );
  her.weighing = await insertOne(
    ana,
    "ceba_weighings",
    mine({ animal_id: her.animal, date: "2024-02-01", weight: 230 }),
  );
  await insertOne(
    ana,
    "ceba_health_events",
    mine({ animal_id: her.animal, date: "2024-02-01", product: "Ivermectina" }),
  );
  await insertOne(
    ana,
    "ceba_lot_transfers",
    mine({ animal_id: her.animal, date: "2024-02-01", to_lote: "Norte" }),
  );
  her.sale = await must(
    ana.client.rpc("ceba_register_exit", {
      p_exits: [
        {
          id: her.sold,
          status: "vendido",
          exit_date: "2024-03-01",
          exit_weight: 300,
        },
      ],
      p_sale: { buyer_name: "X", price_per_kg: 2, currency: "USD" },
    }),
  );
  await must(
    ana.client.from("ceba_categories").insert({
      hacienda_id: her.farm,
      animal_type: "vacuno",
      slug: "mauto",
      label: "Mauto",
      position: 0,
    }),
  );
  his.animal = await insertOne(beto, "ceba_animals", {
    hacienda_id: his.farm,
    tag_number: "S-1",
    entry_weight: 100,
  });
}, 120_000);
afterAll(async () => cloud?.stop());

const attempts: (() => Attempt)[] = [
  () => ({
    name: "weigh her animal in his farm",
    run: (c) =>
      c.from("ceba_weighings").insert({
        hacienda_id: his.farm,
        animal_id: her.animal,
        date: "2024-04-01",
        weight: 250,
      }),
  }),
  () => ({
    name: "weigh in her farm",
    run: (c) =>
      c.from("ceba_weighings").insert({
        hacienda_id: her.farm,
        animal_id: his.animal,
        date: "2024-04-01",
        weight: 250,
      }),
    refused: { code: "42501" },
  }),
  () => ({
    name: "log a health event on her animal",
    run: (c) =>
      c.from("ceba_health_events").insert({
        hacienda_id: his.farm,
        animal_id: her.animal,
        date: "2024-04-01",
        product: "X",
      }),
  }),
  () => ({
    name: "log a move of her animal",
    run: (c) =>
      c.from("ceba_lot_transfers").insert({
        hacienda_id: his.farm,
        animal_id: her.animal,
        date: "2024-04-01",
        to_lote: "Suyo",
      }),
  }),
  () => ({
    name: "put her animal into a line of his own sale",
    run: (c) =>
      c.from("ceba_sale_animals").insert({
        hacienda_id: his.farm,
        sale_id: her.sale,
        animal_id: his.animal,
        exit_weight: 1,
      }),
  }),
  () => ({
    name: "move her animals",
    run: (c) =>
      c
        .from("ceba_animals")
        .update({ current_lote: "Suyo" })
        .eq("current_lote", "Norte")
        .select(),
    refused: "no rows",
  }),
  () => ({
    name: "change her weighing",
    run: (c) =>
      c
        .from("ceba_weighings")
        .update({ weight: 1 })
        .eq("id", her.weighing)
        .select(),
    refused: "no rows",
  }),
  () => ({
    name: "delete her animal",
    run: (c) => c.from("ceba_animals").delete().eq("id", her.animal).select(),
    refused: "no rows",
  }),
  () => ({
    name: "delete her sale",
    run: (c) => c.from("ceba_sales").delete().eq("id", her.sale).select(),
    refused: "no rows",
  }),
  () => ({
    name: "sell her animal",
    run: (c) =>
      c.rpc("ceba_register_exit", {
        p_exits: [
          { id: her.animal, status: "vendido", exit_date: "2024-04-01" },
        ],
        p_sale: { buyer_name: "Y", price_per_kg: 1, currency: "COP" },
      }),
    refused: { code: "42501" },
  }),
  () => ({
    name: "sell his and her animals together",
    run: (c) =>
      c.rpc("ceba_register_exit", {
        p_exits: [
          { id: his.animal, status: "vendido", exit_date: "2024-04-01" },
          { id: her.animal, status: "vendido", exit_date: "2024-04-01" },
        ],
        p_sale: { buyer_name: "Y", price_per_kg: 1, currency: "COP" },
      }),
    refused: { code: "42501" },
  }),
  () => ({
    name: "delete her lot",
    run: (c) => c.rpc("ceba_delete_lote", { p_lote_id: her.lote }),
    refused: { code: "42501" },
  }),
  () => ({
    name: "add a category to her farm",
    run: (c) =>
      c.from("ceba_categories").insert({
        hacienda_id: her.farm,
        animal_type: "vacuno",
        slug: "suya",
        label: "Suya",
      }),
    refused: { code: "42501" },
  }),
  () => ({
    name: "delete her farm's categories",
    run: (c) =>
      c.from("ceba_categories").delete().eq("hacienda_id", her.farm).select(),
    refused: "no rows",
  }),
  () => ({
    name: "create a lot in her farm",
    run: (c) =>
      c.from("ceba_lotes").insert({ hacienda_id: her.farm, name: "Intruso" }),
    refused: { code: "42501" },
  }),
];

describe.skipIf(!cloudBinary())(
  "fattening of one account against another",
  () => {
    it("he reads none of her farm's categories", async () => {
      expect(
        await must(
          beto.client
            .from("ceba_categories")
            .select("*")
            .eq("hacienda_id", her.farm),
        ),
      ).toEqual([]);
      expect(
        await must(beto.client.from("ceba_categories").select("*")),
      ).toEqual([]);
    });

    refusalCases(() => ({ owner: ana, other: beto }), {
      readable: TABLES,
      watched: WATCHED,
      attempts,
    });

    it("her sale stands as she wrote it", async () => {
      expect(
        await must(
          ana.client
            .from("ceba_sales")
            .select("total_weight, total_price")
            .eq("id", her.sale),
        ),
      ).toEqual([{ total_weight: 300, total_price: 600 }]);
    });
  },
);
