// Reproduction, one account against another: neither reads nor changes the other's cycles,
// events, palpations, pregnancies or parameters, by table or by function.
import { resolve } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";
import {
  refusalCases,
  type Attempt,
} from "./isolationCases";

const TABLES = [
  "reproduction_cycles",
  "reproduction_events",
  "palpation_records",
  "pregnancy_records",
  "reproduction_config",
] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = {
  farm: "",
  cow: "",
  bull: "",
  birth: "",
  cycle: "",
  closedCycle: "",
  service: "",
  pregnancy: "",
};
const his = { farm: "", cow: "", cycle: "" };

async function cow(user: FarmUser, farm: string, code: string, sex = "hembra") {
  const row = await must(
    user.client
      .from("animals")
      .insert({ user_id: user.userId, hacienda_id: farm, code, sex })
      .select("id")
      .single(),
  );
  return (row as { id: string }).id;
}

async function cycleFor(
  user: FarmUser,
  farm: string,
  mother: string,
  date: string,
) {
  const birth = await must<string>(
    user.client.rpc("conf_add_birth", {
      p_hacienda_id: farm,
      p_mother: mother,
      p_date: date,
    }),
  );
  const answer = await must<{ cycle_id: string }>(
    user.client.rpc("reproduction_upsert_cycle_for_birth", {
      p_birth_id: birth,
    }),
  );
  return { birth, cycle: answer.cycle_id };
}

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud([
    "--extra-migrations",
    resolve(__dirname, "reproduction-fixtures"),
  ]);
  if (!cloud) return;
  ana = await newFarmUser(cloud, "ana");
  beto = await newFarmUser(cloud, "beto");
  her.farm = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "La Esperanza" }),
  );
  her.cow = await cow(ana, her.farm, "AR-1");
  her.bull = await cow(ana, her.farm, "TORO-1", "macho");
  const older = await cow(ana, her.farm, "AR-2");
  ({ birth: her.birth, cycle: her.cycle } = await cycleFor(
    ana,
    her.farm,
    her.cow,
    "2026-01-01",
  ));
  her.closedCycle = (await cycleFor(ana, her.farm, older, "2025-01-01")).cycle;
  await cycleFor(ana, her.farm, older, "2026-01-05");
  const service = await must<{ event: { id: string } }>(
    ana.client.rpc("reproduction_register_event", {
      p_cycle_id: her.cycle,
      p_event_type: "service",
      p_event_date: "2026-03-01",
      p_sire_animal_id: her.bull,
    }),
  );
  her.service = service.event.id;
  her.pregnancy = await must(
    ana.client.rpc("register_pregnancy", {
      p_mother_animal_id: her.cow,
      p_service_date: "2026-03-01",
      p_hacienda_id: her.farm,
    }),
  );
  await must(
    ana.client.from("palpation_records").insert({
      user_id: ana.userId,
      hacienda_id: her.farm,
      animal_id: her.cow,
      palpation_date: "2026-04-01",
      result: "prenada",
      gestation_months: 1,
    }),
  );
  await must(
    ana.client
      .from("reproduction_config")
      .insert({
        user_id: ana.userId,
        hacienda_id: her.farm,
        vacuno_vwp_days: 45,
      }),
  );
  await must(
    ana.client
      .from("reproduction_config")
      .insert({ user_id: ana.userId, hacienda_id: null, vacuno_vwp_days: 55 }),
  );

  his.farm = await must(
    beto.client.rpc("create_hacienda_with_check", { p_nombre: "Suya" }),
  );
  his.cow = await cow(beto, his.farm, "B-1");
  his.cycle = (await cycleFor(beto, his.farm, his.cow, "2026-01-01")).cycle;
}, 120_000);
afterAll(async () => cloud?.stop());

const attempts: Attempt[] = [
  {
    name: "read her dashboard",
    run: (db) =>
      db.rpc("reproduction_get_dashboard", {
        p_include_closed: true,
        p_hacienda_id: her.farm,
        p_today: "2026-05-01",
      }),
    refused: { code: "42501" },
  },
  {
    name: "read her figures",
    run: (db) =>
      db.rpc("reproduction_get_kpis", {
        p_hacienda_id: her.farm,
        p_from: null,
        p_to: null,
      }),
    refused: { code: "42501" },
  },
  {
    name: "read summaries on her farm",
    run: (db) =>
      db.rpc("reproduction_get_animal_summaries", {
        p_animal_ids: [her.cow],
        p_hacienda_id: her.farm,
      }),
    refused: { code: "42501" },
  },
  {
    name: "sync her birth",
    run: (db) =>
      db.rpc("reproduction_upsert_cycle_for_birth", { p_birth_id: her.birth }),
    refused: { code: "42501" },
  },
  {
    name: "register on her cycle",
    run: (db) =>
      db.rpc("reproduction_register_event", {
        p_cycle_id: her.cycle,
        p_event_type: "heat",
        p_event_date: "2026-03-05",
      }),
    refused: { code: "42501" },
  },
  {
    name: "his service with her bull",
    run: (db) =>
      db.rpc("reproduction_register_event", {
        p_cycle_id: his.cycle,
        p_event_type: "service",
        p_event_date: "2026-03-05",
        p_sire_animal_id: her.bull,
      }),
    refused: { code: "42501" },
  },
  {
    name: "his transfer with her donor",
    run: (db) =>
      db.rpc("reproduction_register_event", {
        p_cycle_id: his.cycle,
        p_event_type: "service",
        p_event_date: "2026-03-05",
        p_service_mode: "te",
        p_donor_mother_id: her.cow,
      }),
    refused: { code: "42501" },
  },
  {
    name: "his check linked to her service",
    run: (db) =>
      db.rpc("reproduction_register_event", {
        p_cycle_id: his.cycle,
        p_event_type: "pregnancy_check",
        p_event_date: "2026-04-05",
        p_linked_service_event_id: her.service,
      }),
    refused: { code: "42501" },
  },
  {
    name: "reopen her cycle",
    run: (db) =>
      db.rpc("reproduction_reopen_cycle", {
        p_cycle_id: her.closedCycle,
        p_reason: "porque sí",
      }),
    refused: { code: "42501" },
  },
  {
    name: "a pregnancy of her cow",
    run: (db) =>
      db.rpc("register_pregnancy", {
        p_mother_animal_id: her.cow,
        p_service_date: "2026-03-01",
        p_hacienda_id: her.farm,
      }),
    refused: { code: "42501" },
  },
  {
    name: "a pregnancy of her cow on his farm",
    run: (db) =>
      db.rpc("register_pregnancy", {
        p_mother_animal_id: her.cow,
        p_service_date: "2026-03-01",
        p_hacienda_id: his.farm,
      }),
    refused: { code: "42501" },
  },
  {
    name: "his pregnancy by her bull",
    run: (db) =>
      db.rpc("register_pregnancy", {
        p_mother_animal_id: his.cow,
        p_service_date: "2026-03-01",
        p_hacienda_id: his.farm,
        p_sire_animal_id: her.bull,
      }),
    refused: { code: "42501" },
  },
  {
    name: "a palpation of her cow",
    run: (db) =>
      db
        .from("palpation_records")
        .insert({
          user_id: beto.userId,
          hacienda_id: his.farm,
          animal_id: her.cow,
          palpation_date: "2026-04-01",
          result: "vacia",
        }),
  },
  {
    name: "a palpation on her farm",
    run: (db) =>
      db
        .from("palpation_records")
        .insert({
          user_id: beto.userId,
          hacienda_id: her.farm,
          animal_id: his.cow,
          palpation_date: "2026-04-01",
          result: "vacia",
        }),
  },
  {
    name: "his palpation naming her cycle",
    run: (db) =>
      db
        .from("palpation_records")
        .insert({
          user_id: beto.userId,
          hacienda_id: his.farm,
          animal_id: his.cow,
          cycle_id: her.cycle,
          palpation_date: "2026-04-01",
          result: "vacia",
        }),
  },
  {
    name: "a cycle of her cow",
    run: (db) =>
      db
        .from("reproduction_cycles")
        .insert({
          user_id: beto.userId,
          hacienda_id: his.farm,
          mother_animal_id: her.cow,
          birth_id: her.birth,
          calving_date: "2026-01-01",
        }),
  },
  {
    name: "parameters of her farm",
    run: (db) =>
      db
        .from("reproduction_config")
        .insert({
          user_id: beto.userId,
          hacienda_id: her.farm,
          vacuno_vwp_days: 20,
        }),
  },
  {
    name: "parameters under her id",
    run: (db) =>
      db
        .from("reproduction_config")
        .upsert(
          { user_id: ana.userId, hacienda_id: null, vacuno_vwp_days: 20 },
          { onConflict: "user_id,hacienda_id" },
        ),
  },
  {
    name: "an event written directly",
    run: (db) =>
      db
        .from("reproduction_events")
        .insert({
          user_id: beto.userId,
          hacienda_id: his.farm,
          cycle_id: his.cycle,
          mother_animal_id: his.cow,
          event_type: "heat",
          event_date: "2026-03-01",
        }),
  },
  {
    name: "close her cycle",
    run: (db) =>
      db
        .from("reproduction_cycles")
        .update({ notes: "x" })
        .eq("id", her.cycle)
        .select(),
    refused: "no rows",
  },
  {
    name: "delete her palpations",
    run: (db) =>
      db.from("palpation_records").delete().eq("animal_id", her.cow).select(),
    refused: "no rows",
  },
  {
    name: "end her pregnancy",
    run: (db) =>
      db
        .from("pregnancy_records")
        .update({ status: "perdida" })
        .eq("id", her.pregnancy)
        .select(),
    refused: "no rows",
  },
  {
    name: "change her parameters",
    run: (db) =>
      db
        .from("reproduction_config")
        .update({ vacuno_vwp_days: 20 })
        .eq("user_id", ana.userId)
        .select(),
    refused: "no rows",
  },
];

describe.skipIf(!cloudBinary())("reproduction between two accounts", () => {
  refusalCases(() => ({ owner: ana, other: beto }), {
    readable: TABLES,
    watched: TABLES,
    attempts,
  });

  it("his backfill and summaries reach only his own farm", async () => {
    await must(
      beto.client.rpc("conf_add_birth", {
        p_hacienda_id: his.farm,
        p_mother: his.cow,
        p_date: "2026-02-01",
      }),
    );
    const before = await must(
      ana.client.from("reproduction_cycles").select("id"),
    );
    expect(await must(beto.client.rpc("reproduction_backfill_all"))).toEqual({
      birth_sync: { births_synced: 1 },
    });
    expect(
      await must(ana.client.from("reproduction_cycles").select("id")),
    ).toEqual(before);
    const summaries = await must(
      beto.client.rpc("reproduction_get_animal_summaries", {
        p_animal_ids: [her.cow, his.cow],
        p_hacienda_id: his.farm,
      }),
    );
    expect(
      (summaries as { animal_id: string }[]).map((s) => s.animal_id),
    ).toEqual([his.cow]);
  });
});
