// The example data's births, one account against another: neither writes births into the other's
// farm or onto the other's animals, nor deletes the other's births.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";
import { refusalCases, startTwoFarms, type Attempt } from "./isolationCases";

const TABLES = ["births", "animals"] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = { farm: "", cow: "", calf: "", birth: "" };
const his = { farm: "", calf: "" };

const birthRow = (child: string, mother: string) => ({
  date: "2026-01-10",
  sex: "Hembra",
  child_code: "C-1",
  child_animal_id: child,
  mother_id: "M-1",
  mother_animal_id: mother,
  animal_type: "Bufalo",
  weight: 38,
  observation: "[DEMO] Parto normal",
});

beforeAll(async () => {
  const started = await startTwoFarms();
  if (!started) return;
  ({ cloud, ana, beto, herFarm: her.farm, hisFarm: his.farm } = started);
  const herd = await must<{ created: { id: string }[] }>(
    ana.client.rpc("bulk_create_animals", {
      p_rows: [
        { code: "M-1", sex: "hembra" },
        { code: "C-1", sex: "hembra" },
      ],
      p_hacienda_id: her.farm,
    }),
  );
  [her.cow, her.calf] = herd.created.map((c) => c.id) as [string, string];
  const births = await must<{ id: string }[]>(
    ana.client.rpc("insert_demo_births", {
      p_hacienda_id: her.farm,
      p_rows: [birthRow(her.calf, her.cow)],
    }),
  );
  her.birth = births[0]!.id;
  const his_herd = await must<{ created: { id: string }[] }>(
    beto.client.rpc("bulk_create_animals", {
      p_rows: [{ code: "C-9" }],
      p_hacienda_id: his.farm,
    }),
  );
  his.calf = his_herd.created[0]!.id;
}, 120_000);
afterAll(async () => cloud?.stop());

const attempts: (() => Attempt)[] = [
  () => ({
    name: "write a birth into her farm",
    run: (c) =>
      c.rpc("insert_demo_births", {
        p_hacienda_id: her.farm,
        p_rows: [birthRow(his.calf, his.calf)],
      }),
    refused: { code: "42501" },
  }),
  () => ({
    name: "write a birth in his farm onto her cow",
    run: (c) =>
      c.rpc("insert_demo_births", {
        p_hacienda_id: his.farm,
        p_rows: [birthRow(his.calf, her.cow)],
      }),
    refused: { code: "42501" },
  }),
  () => ({
    name: "put a herd into her farm",
    run: (c) =>
      c.rpc("bulk_create_animals", {
        p_rows: [{ code: "X-1" }],
        p_hacienda_id: her.farm,
      }),
    refused: { code: "42501" },
  }),
];

describe.skipIf(!cloudBinary())(
  "the example births of one account against another",
  () => {
    refusalCases(() => ({ owner: ana, other: beto }), {
      watched: TABLES,
      attempts,
    });

    it("deleting her births by id removes none", async () => {
      expect(
        await must(
          beto.client.rpc("delete_demo_births", { p_ids: [her.birth] }),
        ),
      ).toBe(0);
      expect(await must(ana.client.from("births").select("id"))).toEqual([
        { id: her.birth },
      ]);
    });

    it("her own delete removes her birth", async () => {
      expect(
        await must(
          ana.client.rpc("delete_demo_births", { p_ids: [her.birth] }),
        ),
      ).toBe(1);
      expect(await must(ana.client.from("births").select("id"))).toEqual([]);
    });
  },
);
