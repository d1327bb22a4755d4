// @vitest-environment jsdom
// The page's reproduction services on databases that lack the newer or all reproduction
// functions: each on its own throwaway cloud.
import { resolve } from "node:path";
import { afterAll, afterEach, describe, expect, it, vi } from "vitest";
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
  getReproductionDashboard,
  registerReproductionEvent,
  runReproductionBackfill,
} from "../../web/modules/ReproductionModule/services/reproductionService";
import {
  loadReproductionAnimalSummaries,
  syncReproductionCycleForBirth,
} from "../../web/modules/ReproductionModule/services/birthCycleSync";
import { loadReproductionKpis } from "../../web/modules/ReproductionModule/services/reproductionKpiService";
import { REPRODUCTION_NOT_DEPLOYED_MESSAGE } from "../../web/modules/ReproductionModule/services/reproductionErrors";

const clouds: FarmCloud[] = [];
afterAll(async () => Promise.all(clouds.map((cloud) => cloud.stop())));
afterEach(() => vi.restoreAllMocks());

async function farmOn(
  fixtures: string,
): Promise<{ user: FarmUser; farm: string; cow: string }> {
  // The shared seed functions first, then the variant's own changes to the schema.
  const cloud = (await startFarmCloud([
    "--extra-migrations",
    resolve(__dirname, "reproduction-fixtures"),
    "--extra-migrations",
    resolve(__dirname, fixtures),
  ]))!;
  clouds.push(cloud);
  const user = await newFarmUser(cloud, "ana");
  const farm = await must<string>(
    user.client.rpc("create_hacienda_with_check", { p_nombre: "Vieja" }),
  );
  const row = await must(
    user.client
      .from("animals")
      .insert({
        user_id: user.userId,
        hacienda_id: farm,
        code: "V-1",
        sex: "hembra",
      })
      .select("id")
      .single(),
  );
  active.client = user.client;
  writeActiveHaciendaId(user.userId, farm);
  setHaciendasLoadState("populated");
  return { user, farm, cow: (row as { id: string }).id };
}

const birth = (user: FarmUser, farm: string, cow: string) =>
  must<string>(
    user.client.rpc("conf_add_birth", {
      p_hacienda_id: farm,
      p_mother: cow,
      p_date: "2026-01-01",
    }),
  );

describe.skipIf(!cloudBinary())("reproduction on older databases", () => {
  it("answers the dashboard after one warning and reaches the base event function on the third call", async () => {
    const { user, farm, cow } = await farmOn("reproduction-old-fixtures");
    await syncReproductionCycleForBirth(await birth(user, farm, cow));
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const [item] = await getReproductionDashboard();
    expect(item.mother_code).toBe("V-1");
    expect(warn).toHaveBeenCalledTimes(1);

    const before = user.requests.length;
    const saved = await registerReproductionEvent({
      cycleId: item.id,
      eventType: "service",
      eventDate: "2026-03-01",
      serviceMode: "ia",
      semenCode: "PAJ-1",
    });
    expect(saved.event.service_mode).toBe("ia");
    expect(saved.event.semen_code).toBeNull();
    const calls = user.requests
      .slice(before)
      .filter((url) => url.includes("/rpc/reproduction_register_event"));
    expect(calls).toHaveLength(3);
    expect(warn).toHaveBeenCalledTimes(2);
  }, 120_000);

  it("answers empty and the not-deployed text when the reproduction functions are missing", async () => {
    const { user, farm, cow } = await farmOn("reproduction-missing-fixtures");
    expect(
      await syncReproductionCycleForBirth(await birth(user, farm, cow)),
    ).toBeNull();
    expect(await getReproductionDashboard()).toEqual([]);
    expect((await loadReproductionAnimalSummaries([cow])).size).toBe(0);
    expect(await runReproductionBackfill()).toBe(0);
    expect(await loadReproductionKpis()).toBeNull();
    await expect(
      registerReproductionEvent({
        cycleId: "00000000-0000-4000-8000-000000000000",
        eventType: "heat",
        eventDate: "2026-03-01",
      }),
    ).rejects.toThrow(REPRODUCTION_NOT_DEPLOYED_MESSAGE);
  }, 120_000);
});
