// @vitest-environment jsdom
// Reproduction cycles, events, pregnancies and parameters: the database's rules through the
// gateway, read by the page's own services.
import { resolve } from "node:path";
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
  getReproductionDashboard,
  registerReproductionEvent,
  reopenReproductionCycle,
  runReproductionBackfill,
} from "../../web/modules/ReproductionModule/services/reproductionService";
import { syncReproductionCycleForBirth } from "../../web/modules/ReproductionModule/services/birthCycleSync";
import {
  computeCycleKpis,
  loadReproductionKpis,
} from "../../web/modules/ReproductionModule/services/reproductionKpiService";
import { toReproductionDashboardItem } from "../../web/modules/ReproductionModule/services/reproductionMappers";
import {
  DEFAULT_REPRODUCTION_CONFIG,
  loadReproductionConfig,
  saveReproductionConfig,
} from "../../web/modules/ReproductionModule/services/reproductionConfig";
import {
  loadActivePregnancies,
  loadLatestPalpations,
  loadPalpationLog,
  recordPalpation,
  registerPregnancy,
} from "../../web/modules/ReproductionModule/services/palpationService";

let cloud: FarmCloud | null = null;
let ana: FarmUser;

async function newFarm(user: FarmUser, name: string): Promise<string> {
  return must(
    user.client.rpc("create_hacienda_with_check", { p_nombre: name }),
  );
}

function useFarm(user: FarmUser, farm: string) {
  active.client = user.client;
  writeActiveHaciendaId(user.userId, farm);
}

async function newCow(
  user: FarmUser,
  farm: string,
  code: string,
  fields: Record<string, unknown> = {},
) {
  const row = await must(
    user.client
      .from("animals")
      .insert({
        user_id: user.userId,
        hacienda_id: farm,
        code,
        sex: "hembra",
        ...fields,
      })
      .select("id")
      .single(),
  );
  return (row as { id: string }).id;
}

const addBirth = (
  user: FarmUser,
  farm: string,
  mother: string | null,
  date: string,
  type = "vacuno",
) =>
  must<string>(
    user.client.rpc("conf_add_birth", {
      p_hacienda_id: farm,
      p_mother: mother,
      p_date: date,
      p_animal_type: type,
    }),
  );

/** The dashboard as the farm's clock reads it on that day; the clock runs free again after. */
async function dashboardOn(
  user: FarmUser,
  farm: string,
  today: string,
  includeClosed = false,
) {
  await must(user.client.rpc("conf_set_today", { p_today: today }));
  try {
    const rows = await must(
      user.client.rpc("reproduction_get_dashboard", {
        p_include_closed: includeClosed,
        p_hacienda_id: farm,
        p_today: today,
      }),
    );
    return (rows as Record<string, unknown>[]).map(toReproductionDashboardItem);
  } finally {
    await must(user.client.rpc("conf_set_today", { p_today: null }));
  }
}

const event = (
  user: FarmUser,
  cycle: string,
  type: string,
  date: string,
  extra: Record<string, unknown> = {},
) =>
  user.client.rpc("reproduction_register_event", {
    p_cycle_id: cycle,
    p_event_type: type,
    p_event_date: date,
    ...extra,
  });

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud([
    "--extra-migrations",
    resolve(__dirname, "reproduction-fixtures"),
  ]);
  if (!cloud) return;
  ana = await newFarmUser(cloud, "ana");
  setHaciendasLoadState("populated");
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())("reproduction cycles", () => {
  it("follows a cattle cycle through every status of its rules table", async () => {
    const farm = await newFarm(ana, "Ciclos");
    const cow = await newCow(ana, farm, "V-1");
    const birth = await addBirth(ana, farm, cow, "2026-01-01");
    const synced = (await must(
      ana.client.rpc("reproduction_upsert_cycle_for_birth", {
        p_birth_id: birth,
      }),
    )) as {
      cycle_id: string;
      created: boolean;
    };
    expect(synced.created).toBe(true);
    const cycle = synced.cycle_id;
    const step = async (today: string) => {
      const [item] = await dashboardOn(ana, farm, today);
      return [
        item.cycle_status,
        item.pregnancy_status,
        item.next_reproduction_action,
        item.next_reproduction_due_date,
        item.open_days,
        item.is_due,
      ];
    };
    expect(await step("2026-02-19")).toEqual([
      "postparto",
      "open",
      "vigilar_celo",
      "2026-02-20",
      49,
      false,
    ]);
    expect(await step("2026-02-20")).toEqual([
      "apta_servicio",
      "open",
      "vigilar_celo",
      "2026-02-20",
      50,
      true,
    ]);
    await must(event(ana, cycle, "heat", "2026-02-25"));
    expect(await step("2026-03-01")).toEqual([
      "en_celo",
      "open",
      "vigilar_celo",
      "2026-03-18",
      59,
      false,
    ]);
    await must(
      event(ana, cycle, "service", "2026-02-26", { p_service_mode: "ia" }),
    );
    expect(await step("2026-03-27")).toEqual([
      "servida",
      "unknown",
      "chequeo_prenez",
      "2026-03-28",
      85,
      false,
    ]);
    expect(await step("2026-03-28")).toEqual([
      "chequeo_pendiente",
      "unknown",
      "chequeo_prenez",
      "2026-03-28",
      86,
      true,
    ]);
    await must(
      event(ana, cycle, "pregnancy_check", "2026-03-30", {
        p_pregnancy_check_result: "negative",
      }),
    );
    expect(await step("2026-04-01")).toEqual([
      "abierta",
      "open",
      "vigilar_celo",
      "2026-04-20",
      90,
      false,
    ]);
    const second = (await must(event(ana, cycle, "service", "2026-04-18"))) as {
      event: { id: string };
    };
    await must(
      event(ana, cycle, "pregnancy_check", "2026-05-20", {
        p_pregnancy_check_result: "positive",
        p_linked_service_event_id: second.event.id,
      }),
    );
    expect(await step("2026-05-21")).toEqual([
      "prenada",
      "confirmed",
      "confirmacion_prenez",
      "2026-06-17",
      107,
      false,
    ]);
    const [pregnant] = await dashboardOn(ana, farm, "2026-05-21");
    expect([
      pregnant.conception_date,
      pregnant.conception_service_event_id,
      pregnant.total_services,
    ]).toEqual(["2026-04-18", second.event.id, 2]);
    await must(
      event(ana, cycle, "pregnancy_check", "2026-06-20", {
        p_pregnancy_check_result: "positive",
      }),
    );
    expect(await step("2026-06-21")).toEqual([
      "prenada",
      "confirmed",
      "preparar_parto",
      "2027-01-26",
      107,
      false,
    ]);
    await must(
      event(ana, cycle, "pregnancy_loss", "2026-07-01", {
        p_loss_gestational_age_days: 74,
      }),
    );
    expect(await step("2026-07-02")).toEqual([
      "abierta",
      "loss",
      "vigilar_celo",
      "2026-07-22",
      182,
      false,
    ]);

    // The stored row shows what the last read derived.
    const stored = await must(
      ana.client
        .from("reproduction_cycles")
        .select("cycle_status, open_days")
        .eq("id", cycle),
    );
    expect(stored).toEqual([{ cycle_status: "abierta", open_days: 182 }]);
  });

  it("answers each cycle as its stored row less its owner, beside its mother and its last events", async () => {
    const farm = await newFarm(ana, "Filas");
    const cow = await newCow(ana, farm, "F-1", { display_name: "Ñata \"la mansa\"" });
    const birth = await addBirth(ana, farm, cow, "2026-01-01");
    const { cycle_id: cycle } = (await must(
      ana.client.rpc("reproduction_upsert_cycle_for_birth", { p_birth_id: birth }),
    )) as { cycle_id: string };
    await must(event(ana, cycle, "heat", "2026-02-20"));
    await must(event(ana, cycle, "service", "2026-02-21", { p_service_mode: "ia" }));
    await must(ana.client.rpc("conf_set_today", { p_today: "2026-03-01" }));
    const [item] = (await must(
      ana.client.rpc("reproduction_get_dashboard", {
        p_include_closed: true,
        p_hacienda_id: farm,
      }),
    )) as Record<string, unknown>[];
    await must(ana.client.rpc("conf_set_today", { p_today: null }));
    const stored = (await must(
      ana.client.from("reproduction_cycles").select("*").eq("id", cycle).single(),
    )) as Record<string, unknown>;
    const { user_id: _owner, created_by_profile_id: _profile, ...own } = stored;
    // Every column of the cycle but its owner's: a column added to the table shows here too.
    expect(item).toEqual({
      ...own,
      mother_code: "F-1",
      mother_name: 'Ñata "la mansa"',
      mother_status: "activo",
      last_service_date: "2026-02-21",
      last_service_mode: "ia",
      last_heat_date: "2026-02-20",
      last_check_date: null,
      last_check_result: null,
      is_due: false,
      total_services: 1,
    });
    expect(own).toMatchObject({ cycle_status: "servida", next_check_due_date: "2026-03-23" });
  });

  it("reads the waiting period from the farm row, else the account-wide row, clamped", async () => {
    const farm = await newFarm(ana, "Parametros");
    useFarm(ana, farm);
    const cow = await newCow(ana, farm, "B-1", { animal_type: "bufalo" });
    await syncReproductionCycleForBirth(
      await addBirth(ana, farm, cow, "2026-01-01", "bufalo"),
    );
    const wait = async () =>
      (await dashboardOn(ana, farm, "2026-01-02"))[0].waiting_period_days;
    expect(await wait()).toBe(60);
    await must(
      ana.client
        .from("reproduction_config")
        .upsert(
          { user_id: ana.userId, hacienda_id: null, bufala_vwp_days: 500 },
          { onConflict: "user_id,hacienda_id" },
        ),
    );
    expect(await wait()).toBe(180);
    await must(
      ana.client
        .from("reproduction_config")
        .upsert(
          { user_id: ana.userId, hacienda_id: farm, bufala_vwp_days: 49.5 },
          { onConflict: "user_id,hacienda_id" },
        ),
    );
    expect(await wait()).toBe(50);
    await must(
      ana.client.from("reproduction_config").delete().eq("user_id", ana.userId),
    );
  });

  it("opens one cycle per birth, idempotently, and a newer calving closes the older cycle and pregnancy", async () => {
    const farm = await newFarm(ana, "Partos");
    useFarm(ana, farm);
    const cow = await newCow(ana, farm, "V-2");
    const first = await addBirth(ana, farm, cow, "2025-01-10");
    await addBirth(ana, farm, null, "2025-02-10");
    expect(await runReproductionBackfill()).toBe(1);
    expect(await runReproductionBackfill()).toBe(0);
    const again = (await syncReproductionCycleForBirth(first)) as {
      created: boolean;
    };
    expect(again.created).toBe(false);
    expect(
      await must(
        ana.client
          .from("reproduction_cycles")
          .select("id")
          .eq("hacienda_id", farm),
      ),
    ).toHaveLength(1);

    const pregnancy = await registerPregnancy({
      motherAnimalId: cow,
      serviceDate: "2025-04-01",
      sireLabel: "Toro X",
    });
    expect(
      (await loadActivePregnancies()).map((p) => [
        p.id,
        p.expected_calving_date,
      ]),
    ).toEqual([[pregnancy, "2026-01-09"]]);
    const answer = (await syncReproductionCycleForBirth(
      await addBirth(ana, farm, cow, "2026-01-08"),
    )) as {
      closed_cycles: number;
    };
    expect(answer.closed_cycles).toBe(1);
    const all = await dashboardOn(ana, farm, "2026-01-09", true);
    expect(
      all.map((i) => [i.calving_date, i.cycle_status, Boolean(i.closed_at)]),
    ).toEqual([
      ["2026-01-08", "postparto", false],
      ["2025-01-10", "cerrada", true],
    ]);
    const rows = await must(
      ana.client.from("pregnancy_records").select("status").eq("id", pregnancy),
    );
    expect(rows).toEqual([{ status: "parto" }]);
  });

  it("reopens a closed cycle with a reason, and refuses while a newer cycle is open", async () => {
    const farm = await newFarm(ana, "Reapertura");
    useFarm(ana, farm);
    const cow = await newCow(ana, farm, "V-3");
    await syncReproductionCycleForBirth(
      await addBirth(ana, farm, cow, "2025-03-01"),
    );
    const [open] = await getReproductionDashboard();
    await must(
      ana.client
        .from("reproduction_cycles")
        .update({
          closed_at: new Date().toISOString(),
          cycle_status: "cerrada",
        })
        .eq("id", open.id),
    );

    await expect(reopenReproductionCycle(open.id, " ab ")).rejects.toThrow(
      "La razón debe tener al menos 3 caracteres.",
    );
    const reopened = await reopenReproductionCycle(
      open.id,
      "Cerrado por error",
    );
    expect(reopened).toMatchObject({
      cycle_id: open.id,
      reopened: true,
      reason: "Cerrado por error",
    });
    expect(reopened.previous_closed_at).not.toBeNull();
    expect(await reopenReproductionCycle(open.id, "otra vez")).toMatchObject({
      reopened: false,
      previous_closed_at: null,
    });
    const notes = await must(
      ana.client
        .from("reproduction_events")
        .select("event_type, notes")
        .eq("cycle_id", open.id),
    );
    expect(notes).toEqual([
      { event_type: "cycle_note", notes: "Ciclo reabierto: Cerrado por error" },
    ]);

    await syncReproductionCycleForBirth(
      await addBirth(ana, farm, cow, "2026-02-01"),
    );
    await expect(
      reopenReproductionCycle(open.id, "Cerrado por error"),
    ).rejects.toThrow(/ciclo abierto más reciente/);
  });

  it("refuses events that break the order of a cycle, in Spanish, storing nothing", async () => {
    const farm = await newFarm(ana, "Reglas");
    useFarm(ana, farm);
    const cow = await newCow(ana, farm, "V-4");
    await syncReproductionCycleForBirth(
      await addBirth(ana, farm, cow, "2026-01-01"),
    );
    const [item] = await getReproductionDashboard();
    const tomorrow = new Date(Date.now() + 2 * 86_400_000)
      .toISOString()
      .slice(0, 10);
    const cases: [string, string, Record<string, unknown>, RegExp][] = [
      ["heat", tomorrow, {}, /no puede estar en el futuro/],
      ["heat", "2025-12-31", {}, /anterior al parto del ciclo \(2026-01-01\)/],
      ["pregnancy_check", "2026-03-01", {}, /No hay un servicio registrado/],
      ["pregnancy_loss", "2026-03-01", {}, /No hay un chequeo positivo previo/],
      [
        "heat",
        "2026-03-01",
        { p_notes: "x".repeat(10_000) },
        /no puede superar 2000 caracteres/,
      ],
      ["banana", "2026-03-01", {}, /Tipo de evento no reconocido/],
      [
        "service",
        "2026-03-01",
        { p_service_mode: "clon" },
        /Modo de servicio no reconocido/,
      ],
    ];
    for (const [type, date, extra, message] of cases) {
      const { error } = await event(ana, item.id, type, date, extra);
      expect(error?.message, type).toMatch(message);
    }
    const { error } = await event(
      ana,
      item.id,
      "pregnancy_loss",
      "2026-03-01",
      { p_loss_gestational_age_days: -5 },
    );
    expect(error).not.toBeNull();
    await must(event(ana, item.id, "service", "2026-03-01"));
    await must(
      event(ana, item.id, "pregnancy_check", "2026-04-01", {
        p_pregnancy_check_result: "positive",
      }),
    );
    const blocked = await event(ana, item.id, "service", "2026-04-05");
    expect(blocked.error?.message).toBe(
      "Hay un chequeo positivo del 2026-04-01. Para registrar un nuevo servicio, antes registra una perdida de preñez.",
    );
    expect(
      await must(
        ana.client
          .from("reproduction_events")
          .select("event_type")
          .eq("cycle_id", item.id),
      ),
    ).toHaveLength(2);
  });

  it("writes a positive check to the feed as a confirmed pregnancy", async () => {
    const farm = await newFarm(ana, "Feed");
    useFarm(ana, farm);
    const cow = await newCow(ana, farm, "V-5");
    await syncReproductionCycleForBirth(
      await addBirth(ana, farm, cow, "2026-01-01"),
    );
    const [item] = await getReproductionDashboard();
    await registerReproductionEvent({
      cycleId: item.id,
      eventType: "service",
      eventDate: "2026-03-01",
      sireLabel: "Toro",
    });
    const done = await registerReproductionEvent({
      cycleId: item.id,
      eventType: "pregnancy_check",
      eventDate: "2026-04-01",
      pregnancyCheckResult: "positive",
      pregnancyCheckMethod: "ultrasound",
    });
    expect(done.cycle.cycle_status).toBe("prenada");
    const feed = await must(
      ana.client
        .from("animal_events")
        .select("event_type, source_module, payload")
        .eq("animal_id", cow)
        .order("occurred_at"),
    );
    expect((feed as { event_type: string }[]).map((e) => e.event_type)).toEqual(
      ["service", "pregnancy_confirmed"],
    );
    expect(
      (feed as { payload: Record<string, unknown> }[])[1].payload,
    ).toMatchObject({
      cycle_status: "prenada",
      pregnancy_status: "confirmed",
      pregnancy_check_result: "positive",
    });
  });

  it("gives the same shared figures as the page's fold over the dashboard", async () => {
    const farm = await newFarm(ana, "KPIs");
    useFarm(ana, farm);
    const cows = await Promise.all(
      ["K-1", "K-2", "K-3", "K-4"].map((code) => newCow(ana, farm, code)),
    );
    for (const cow of cows)
      await syncReproductionCycleForBirth(
        await addBirth(ana, farm, cow, "2025-06-01"),
      );
    await syncReproductionCycleForBirth(
      await addBirth(ana, farm, cows[0], "2026-06-20"),
    );
    const items = await getReproductionDashboard();
    const [a, b] = items.filter((i) => i.calving_date === "2025-06-01");
    await registerReproductionEvent({
      cycleId: a.id,
      eventType: "service",
      eventDate: "2025-08-01",
    });
    await registerReproductionEvent({
      cycleId: a.id,
      eventType: "pregnancy_check",
      eventDate: "2025-09-05",
      pregnancyCheckResult: "positive",
    });
    await registerReproductionEvent({
      cycleId: b.id,
      eventType: "service",
      eventDate: "2025-08-01",
    });
    await registerReproductionEvent({
      cycleId: b.id,
      eventType: "pregnancy_check",
      eventDate: "2025-09-05",
      pregnancyCheckResult: "negative",
    });

    const local = computeCycleKpis(await getReproductionDashboard(true));
    const remote = (await loadReproductionKpis())!;
    for (const key of [
      "totalCycles",
      "activeCycles",
      "pregnantCount",
      "openCount",
      "servicedCount",
    ] as const) {
      expect(remote[key], key).toBe(local[key]);
    }
    for (const key of [
      "pregnancyRate",
      "openRate",
      "avgOpenDays",
      "avgOpenDaysPregnant",
    ] as const) {
      expect(remote[key], key).toBeCloseTo(local[key], 9);
    }
    expect(remote.statusDistribution).toEqual(local.statusDistribution);
    expect(local.totalCycles).toBe(5);
    expect(remote.calvingIntervalSample).toBe(1);
    expect(remote.avgCalvingIntervalDays).toBe(384);
  });

  it("keeps the account-wide and the farm parameters one row each, values as sent", async () => {
    const farm = await newFarm(ana, "Config");
    active.client = ana.client;
    window.localStorage.clear();
    expect(await loadReproductionConfig()).toEqual(DEFAULT_REPRODUCTION_CONFIG);
    const wide = { ...DEFAULT_REPRODUCTION_CONFIG, vacuno: { vwpDays: 500 } };
    await saveReproductionConfig(wide);
    await saveReproductionConfig(wide);
    writeActiveHaciendaId(ana.userId, farm);
    expect((await loadReproductionConfig()).vacuno.vwpDays).toBe(180);
    await saveReproductionConfig({
      ...DEFAULT_REPRODUCTION_CONFIG,
      estrusCycleDays: 0,
    });
    await saveReproductionConfig({
      ...DEFAULT_REPRODUCTION_CONFIG,
      estrusCycleDays: 0,
    });
    expect((await loadReproductionConfig()).estrusCycleDays).toBe(10);
    const rows = await must(
      ana.client
        .from("reproduction_config")
        .select("hacienda_id, vacuno_vwp_days")
        .order("hacienda_id"),
    );
    expect(rows).toEqual([
      { hacienda_id: farm, vacuno_vwp_days: 50 },
      { hacienda_id: null, vacuno_vwp_days: 500 },
    ]);
    await must(ana.client.from("reproduction_config").delete().eq("user_id", ana.userId));
  });

  it("records palpations, folds the latest per animal and joins the log to the animal", async () => {
    const farm = await newFarm(ana, "Palpaciones");
    useFarm(ana, farm);
    const cow = await newCow(ana, farm, "P-1", { display_name: "Lucera" });
    await recordPalpation({
      animalId: cow,
      palpationDate: "2026-03-01",
      result: "vacia",
    });
    await recordPalpation({
      animalId: cow,
      palpationDate: "2026-04-01",
      result: "prenada",
      gestationMonths: 2,
    });
    expect((await loadLatestPalpations()).get(cow)).toEqual({
      animal_id: cow,
      result: "prenada",
      palpation_date: "2026-04-01",
      gestation_months: 2,
    });
    const log = await loadPalpationLog();
    expect(
      log.map((e) => [e.palpation_date, e.animal_code, e.animal_name]),
    ).toEqual([
      ["2026-04-01", "P-1", "Lucera"],
      ["2026-03-01", "P-1", "Lucera"],
    ]);
    const tomorrow = new Date(Date.now() + 2 * 86_400_000)
      .toISOString()
      .slice(0, 10);
    await expect(
      recordPalpation({
        animalId: cow,
        palpationDate: tomorrow,
        result: "vacia",
      }),
    ).rejects.toThrow(/futuro/);
    await expect(
      recordPalpation({
        animalId: cow,
        palpationDate: "2026-03-01",
        result: "prenada",
        gestationMonths: 40,
      }),
    ).rejects.toThrow();
  });

  it("keeps one follow-up task per open cycle on the work day of its next action, moving and removing it", async () => {
    const farm = await newFarm(ana, "Jornadas");
    useFarm(ana, farm);
    const cow = await newCow(ana, farm, "J-1");
    const cycle = (
      (await syncReproductionCycleForBirth(
        await addBirth(ana, farm, cow, "2026-01-01"),
      )) as { cycle_id: string }
    ).cycle_id;
    const tasks = async () => {
      const days = (await must(
        ana.client
          .from("activities")
          .select("date, title, tasks")
          .eq("hacienda_id", farm),
      )) as {
        date: string;
        tasks: { id: string; kind: string; description: string }[];
      }[];
      return days.flatMap((day) =>
        day.tasks.map((task) => [day.date, task.kind, task.description]),
      );
    };
    const linked = async () =>
      (
        await must(
          ana.client
            .from("reproduction_cycles")
            .select("activity_id, activity_task_id")
            .eq("id", cycle),
        )
      )[0];

    // Due 2026-02-20: outside a 45-day window from 2026-01-01, inside it from 2026-01-10.
    await dashboardOn(ana, farm, "2026-01-01");
    expect(await tasks()).toEqual([]);
    await dashboardOn(ana, farm, "2026-01-10");
    await dashboardOn(ana, farm, "2026-01-11");
    expect(await tasks()).toEqual([
      ["20/02/2026", "reproduction_follow_up", "Vigilar celo · J-1"],
    ]);
    expect((await linked()).activity_task_id).toBe(`reproduction-${cycle}`);

    await must(event(ana, cycle, "service", "2026-03-01"));
    await dashboardOn(ana, farm, "2026-03-02");
    expect(await tasks()).toEqual([
      ["31/03/2026", "reproduction_follow_up", "Chequeo de preñez · J-1"],
    ]);

    await syncReproductionCycleForBirth(
      await addBirth(ana, farm, cow, "2026-11-01"),
    );
    await dashboardOn(ana, farm, "2026-11-10");
    expect(await tasks()).toEqual([
      ["21/12/2026", "reproduction_follow_up", "Vigilar celo · J-1"],
    ]);
    expect(await linked()).toEqual({
      activity_id: null,
      activity_task_id: null,
    });
  });
});
