// @vitest-environment jsdom
// Random histories of a farm: sequences of the page's own service calls and of direct API writes
// with odd arguments, valid and invalid, each on a fresh farm of the real gateway and database.
// After every step the stored rows must keep every rule of cloud/migrations/farm_rules.md, a
// refusal must be answered 4xx in Spanish and leave the rows as they were, a valid write must be
// stored, and the screens' figures must match the rows. A failure shrinks to the shortest history
// and prints it with the rules and rows it breaks.
import { resolve } from "node:path";
import fc from "fast-check";
import { afterAll, beforeAll, describe, it, vi } from "vitest";
import {
  cloudBinary,
  must,
  startFarmCloud,
  type FarmCloud,
} from "../farmCloud";
import { randomRunSettings, randomSteps } from "../random/runSettings";
import { bindPage } from "./pageBinding";
import { newTrackedUser, type TrackedUser } from "./trackedClient";
import { FarmObserver, farmTables } from "./farmRows";
import {
  HistoryRun,
  type HistorySetting,
  type HistoryStep,
} from "./historyRun";
import { OwnerSession } from "./ownerSession";
import { fixFarmClock, setFarmClock } from "./farmClock";
import { parseSwitchOff, switchOff } from "./switchOff";
import { herdSteps } from "./herdSteps";
import { milkSteps } from "./milkSteps";
import { cebaSteps } from "./cebaSteps";
import { careSteps } from "./careSteps";
import { moneySteps } from "./moneySteps";
import { directSteps } from "./directSteps";
import { PRELUDE, PRELUDE_ENTRIES, PRELUDE_ENTRY_DAYS } from "./prelude";

vi.mock("../../../web/core/supabase", () => import("./pageSupabase"));

/** The farm's clock: noon in its zone, the same calendar day everywhere the test may run. */
const FARM_NOW = "2026-06-15T17:00:00Z";
const FARM_ZONE = "America/Bogota";

/** When the prelude's animals entered the herd. */
const FARM_PAST = new Date(
  Date.parse(FARM_NOW) - PRELUDE_ENTRY_DAYS * 86_400_000,
).toISOString();

let cloud: FarmCloud | null = null;
let setting: HistorySetting;
let histories = 0;

async function newFarm(user: TrackedUser, name: string): Promise<string> {
  return must(
    user.client.rpc("create_hacienda_with_check", {
      p_nombre: name,
      p_time_zone: FARM_ZONE,
    }),
  ) as Promise<string>;
}

/** A farm with a cow and an employee, whose ids the histories use where they must not. */
async function farmToStayOutOf(user: TrackedUser, name: string) {
  const farm = await newFarm(user, name);
  const { created } = (await must(
    user.client.rpc("bulk_create_animals", {
      p_rows: [
        { code: `${name}-VACA`, sex: "hembra", birth_date: "2020-01-01" },
      ],
      p_hacienda_id: farm,
    }),
  )) as { created: { id: string }[] };
  const [employee] = (await must(
    user.client
      .from("personnel")
      .insert({ hacienda_id: farm, nombre: "Ajeno", salario_cop: 1_000_000 })
      .select("id"),
  ))!;
  return { animal: created[0].id, employee: String(employee.id) };
}

/** Runs `act` with the farm's clock and the page's at `at`, then puts both back at the farm's now. */
async function atInstant(at: string, act: () => Promise<void>): Promise<void> {
  await setFarmClock(setting.session, at);
  vi.setSystemTime(new Date(at));
  try {
    await act();
  } finally {
    await setFarmClock(setting.session, FARM_NOW);
    vi.setSystemTime(new Date(FARM_NOW));
  }
}

class StepCommand implements fc.AsyncCommand<object, HistoryRun> {
  constructor(private readonly step: HistoryStep) {}
  check = () => true;
  run = (_model: object, run: HistoryRun) => run.step(this.step);
  toString = () => this.step.label;
}

const steps = fc
  .oneof(
    ...herdSteps,
    ...milkSteps,
    ...cebaSteps,
    ...careSteps,
    ...moneySteps,
    ...directSteps,
  )
  .map((step) => new StepCommand(step));

beforeAll(async () => {
  if (!cloudBinary()) return;
  // The farm clock is a seam of test runs only: its table and its reading come as fixtures.
  cloud = await startFarmCloud([
    "--extra-migrations",
    resolve(__dirname, "../farm-clock-fixtures"),
  ]);
  if (!cloud) return;
  switchOff(cloud, parseSwitchOff(process.env.CORRALIX_HISTORY_SWITCH_OFF));
  fixFarmClock(cloud, FARM_NOW);
  // The page reckons its today from the same instant; timers and the network run on real time.
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(FARM_NOW));
  const ana = await newTrackedUser(cloud, "ana");
  const beto = await newTrackedUser(cloud, "beto");
  const otherFarm = await farmToStayOutOf(ana, "OTRA");
  const otherAccount = await farmToStayOutOf(beto, "AJENA");
  const session = new OwnerSession(cloud);
  setting = {
    session,
    observer: new FarmObserver(session, farmTables(cloud)),
    user: ana,
    foreign: { otherFarm, otherAccount },
  };
}, 120_000);

afterAll(async () => {
  vi.useRealTimers();
  await setting?.session.close();
  await cloud?.stop();
});

// Bounded for the test run (a few hundred steps, about a minute on a busy machine); the longer
// runs of scripts/random-runs get time in proportion.
const settings =
  randomRunSettings<[Iterable<fc.AsyncCommand<object, HistoryRun>>]>(12);
const maxSteps = randomSteps(30);
const timeout = Math.max(
  5 * 60_000,
  (settings.numRuns ?? 12) * maxSteps * 1_000,
);

describe.skipIf(!cloudBinary())("random histories of a farm", () => {
  it(
    "keep every rule of the farm's records, its refusals and the screens' figures",
    async () => {
      await fc.assert(
        // Lengths spread evenly up to the bound: short histories are cheap, long ones reach far.
        fc.asyncProperty(
          fc.commands([steps], { maxCommands: maxSteps, size: "max" }),
          async (commands) => {
            const tag = `H${++histories}`;
            const farm = await newFarm(setting.user, `Historia ${tag}`);
            bindPage(setting.user, farm, FARM_ZONE);
            const run = new HistoryRun(setting, farm, tag);
            await atInstant(FARM_PAST, async () => {
              for (const step of PRELUDE_ENTRIES) await run.step(step);
            });
            run.clockMoved();
            for (const step of PRELUDE) await run.step(step);
            await fc.asyncModelRun(() => ({ model: {}, real: run }), commands);
            await run.finish();
          },
        ),
        settings,
      );
    },
    timeout,
  );
});
