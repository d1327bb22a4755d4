// The dashboard's reads, one account against another: the per-animal milk figures answer the
// same rows whether the caller names themself or not, and refuse another user or farm; the daily
// totals and the reproduction board refuse a farm the caller does not own.
import { afterAll, beforeAll, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
let herFarm = "";
let hisFarm = "";

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud();
  if (!cloud) return;
  ana = await newFarmUser(cloud, "ana");
  beto = await newFarmUser(cloud, "beto");
  herFarm = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "La Esperanza" }),
  );
  hisFarm = await must(
    beto.client.rpc("create_hacienda_with_check", { p_nombre: "Suya" }),
  );
  for (const code of ["V-2", "V-1"]) {
    const cow = (await must(
      ana.client
        .from("animals")
        .insert({
          user_id: ana.userId,
          hacienda_id: herFarm,
          code,
          sex: "hembra",
        })
        .select("id")
        .single(),
    )) as { id: string };
    await must(
      ana.client
        .from("milk_lactation_periods")
        .insert({
          user_id: ana.userId,
          hacienda_id: herFarm,
          animal_id: cow.id,
          calving_date: "2026-03-01",
        }),
    );
  }
}, 120_000);
afterAll(async () => cloud?.stop());

it.skipIf(!cloudBinary())(
  "milk_animal_dashboard gives the same rows with and without the caller named",
  async () => {
    const farmOnly = await must(
      ana.client.rpc("milk_animal_dashboard", { p_hacienda_id: herFarm }),
    );
    const named = await must(
      ana.client.rpc("milk_animal_dashboard", {
        p_user_id: ana.userId,
        p_hacienda_id: herFarm,
      }),
    );
    expect(
      (farmOnly as { animal_code: string }[]).map((r) => r.animal_code),
    ).toEqual(["V-1", "V-2"]);
    expect(named).toEqual(farmOnly);
  },
);

it.skipIf(!cloudBinary())(
  "milk_animal_dashboard refuses another user named, or another farm",
  async () => {
    const otherUser = await ana.client.rpc("milk_animal_dashboard", {
      p_user_id: beto.userId,
      p_hacienda_id: herFarm,
    });
    expect(otherUser.error?.code).toBe("42501");
    expect(otherUser.data).toBeNull();
    for (const args of [
      { p_hacienda_id: herFarm },
      { p_user_id: beto.userId, p_hacienda_id: herFarm },
      { p_user_id: ana.userId, p_hacienda_id: herFarm },
    ]) {
      const { error } = await beto.client.rpc("milk_animal_dashboard", args);
      expect(error?.code, JSON.stringify(args)).toBe("42501");
    }
  },
);

it.skipIf(!cloudBinary())(
  "the daily milk totals and the reproduction board refuse her farm to him",
  async () => {
    const totals = await beto.client.rpc("milk_daily_totals", {
      p_date_from: "2026-01-01",
      p_date_to: "2026-12-31",
      p_hacienda_id: herFarm,
    });
    expect(totals.error?.code).toBe("42501");
    const board = await beto.client.rpc("reproduction_get_dashboard", {
      p_include_closed: false,
      p_hacienda_id: herFarm,
      p_today: "2026-06-01",
    });
    expect(board.error?.code).toBe("42501");
    // His own farm answers.
    expect(
      await must(
        beto.client.rpc("milk_daily_totals", {
          p_date_from: null,
          p_date_to: null,
          p_hacienda_id: hisFarm,
        }),
      ),
    ).toEqual([]);
  },
);
