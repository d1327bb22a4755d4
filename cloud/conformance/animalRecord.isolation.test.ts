// The animal record's tables, one account against another: he neither reads nor replaces her
// animals' breed shares, nor writes shares onto her animals.
import { afterAll, beforeAll, describe, it } from "vitest";
import {
  cloudBinary,
  must,
  startWithTwoFarmers,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";
import {
  refusalCases,
  type Attempt,
} from "./isolationCases";

const TABLES = ["animal_breed_composition", "animals"] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
let herCow = "";
let hisCow = "";

beforeAll(async () => {
  const started = await startWithTwoFarmers();
  if (!started) return;
  ({ cloud, ana, beto } = started);
  const herFarm = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "La Esperanza" }),
  );
  herCow = (
    (await must(
      ana.client
        .from("animals")
        .insert({ user_id: ana.userId, hacienda_id: herFarm, code: "AR-1" })
        .select("id")
        .single(),
    )) as { id: string }
  ).id;
  await must(
    ana.client.rpc("replace_breed_composition", {
      p_animal_id: herCow,
      p_rows: [
        { breed_name: "Brahman", percentage: 75 },
        { breed_name: "Gyr", percentage: 25 },
      ],
    }),
  );
  const hisFarm = await must(
    beto.client.rpc("create_hacienda_with_check", { p_nombre: "Suya" }),
  );
  hisCow = (
    (await must(
      beto.client
        .from("animals")
        .insert({ user_id: beto.userId, hacienda_id: hisFarm, code: "B-1" })
        .select("id")
        .single(),
    )) as { id: string }
  ).id;
}, 120_000);
afterAll(async () => cloud?.stop());

const attempts: Attempt[] = [
  {
    name: "replace_breed_composition of her animal",
    run: (db) =>
      db.rpc("replace_breed_composition", {
        p_animal_id: herCow,
        p_rows: [{ breed_name: "Criollo", percentage: 100 }],
      }),
    refused: { code: "42501" },
  },
  {
    name: "a share written onto her animal",
    run: (db) =>
      db
        .from("animal_breed_composition")
        .insert({
          user_id: beto.userId,
          animal_id: herCow,
          breed_name: "X",
          percentage: 100,
        }),
  },
  {
    name: "a share under her id",
    run: (db) =>
      db
        .from("animal_breed_composition")
        .insert({
          user_id: ana.userId,
          animal_id: hisCow,
          breed_name: "X",
          percentage: 100,
        }),
  },
  {
    name: "her shares rewritten",
    run: (db) =>
      db
        .from("animal_breed_composition")
        .update({ percentage: 1 })
        .eq("animal_id", herCow)
        .select(),
    refused: "no rows",
  },
  {
    name: "her shares deleted",
    run: (db) =>
      db
        .from("animal_breed_composition")
        .delete()
        .eq("animal_id", herCow)
        .select(),
    refused: "no rows",
  },
  {
    name: "merge_animals of hers into his",
    run: (db) => db.rpc("merge_animals", { p_keep: hisCow, p_merge: herCow }),
  },
];

describe.skipIf(!cloudBinary())(
  "animal record: one account against another",
  () => {
    refusalCases(() => ({ owner: ana, other: beto }), {
      readable: TABLES,
      watched: TABLES,
      attempts,
    });
  },
);
