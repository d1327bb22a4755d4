// One caller cannot take the database from the others: a lone caller may use the pool but for
// the few connections kept for callers with nothing in flight, busy callers share it, a request
// that cannot start in time is turned away with a wait to try again after and words that say
// whose work kept it, a statement past its time-out is stopped and answered in Spanish, and an
// invitation never waits for a second connection while holding one.
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { FunctionsHttpError } from "@supabase/supabase-js";
import { failureText } from "@/ui/notices/failureText";
import {
  cloudBinary,
  must,
  newFarmUser,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

const fixtures = fileURLToPath(new URL("./limits-fixtures", import.meta.url));

let busy: FarmCloud | null = null;
let team: FarmCloud | null = null;
beforeAll(async () => {
  [busy, team] = await Promise.all([
    startFarmCloud([
      "--extra-migrations",
      fixtures,
      "--statement-timeout-authenticated-ms",
      // Long enough that the other user's reads end first even on a loaded machine.
      "10000",
      "--db-queue-seconds",
      "2",
    ]),
    startFarmCloud(["--invites-per-account-hour", "15"]),
  ]);
}, 120_000);
afterAll(async () => {
  await Promise.all([busy?.stop(), team?.stop()]);
});

const psql = (cloud: FarmCloud, sql: string) =>
  execFileSync("psql", ["-X", "-q", "-t", "-A", cloud.db!, "-c", sql], {
    encoding: "utf8",
  }).trim();
const tokenOf = async (user: FarmUser) =>
  (await user.client.auth.getSession()).data.session!.access_token;

/** A call that holds a database connection for `seconds`, as the page's client sends it. */
const takeSeconds = (token: string, seconds: number) =>
  fetch(`${busy!.url}/rest/v1/rpc/take_seconds`, {
    method: "POST",
    headers: {
      apikey: busy!.key,
      authorization: `Bearer ${token}`,
      "content-type": "application/json",
      origin: "http://localhost:5173",
    },
    body: JSON.stringify({ p_seconds: seconds }),
  });
/** The calls of takeSeconds the database runs now. */
const running = () =>
  Number(
    psql(
      busy!,
      "select count(*) from pg_stat_activity where state = 'active' and query like '%take_seconds%' and pid <> pg_backend_pid()",
    ),
  );

/** Five reads of the user's own rows, one after the other; the time each took. */
async function reads(user: FarmUser, table: string): Promise<number[]> {
  const took: number[] = [];
  for (let i = 0; i < 5; i++) {
    const start = performance.now();
    const { error } = await user.client.from(table).select("*").limit(1);
    expect(error).toBeNull();
    took.push(performance.now() - start);
  }
  return took;
}

describe.skipIf(!cloudBinary())("one user's slow calls", () => {
  it("use the pool but the few kept for others, the rest are turned away in time, and another user is served meanwhile", async () => {
    const slow = await newFarmUser(busy!, "lenta");
    const other = await newFarmUser(busy!, "otra");
    const token = await tokenOf(slow);
    // When each call held by the database (stopped at its time-out) was answered.
    const stoppedAt: number[] = [];
    const calls = Array.from({ length: 16 }, async () => {
      const res = await takeSeconds(token, 30);
      const body = await res.json();
      if (res.status === 504) stoppedAt.push(performance.now());
      return {
        status: res.status,
        body,
        retryAfter: res.headers.get("retry-after"),
        exposed: res.headers.get("access-control-expose-headers") ?? "",
      };
    });
    // The database runs all of them it may: the pool (16) but the two kept for light callers.
    await vi.waitFor(() => expect(running()).toBe(14), {
      timeout: 20_000,
      interval: 20,
    });

    await reads(other, "limit_notes");
    const readsDoneAt = performance.now();
    const results = await Promise.all(calls);
    // The other user was answered while the slow calls still held the database.
    expect(readsDoneAt).toBeLessThan(Math.min(...stoppedAt));
    expect(running()).toBe(0);

    const stopped = results.filter((r) => r.status === 504);
    const turnedAway = results.filter((r) => r.status === 503);
    expect(stopped).toHaveLength(14);
    expect(turnedAway).toHaveLength(2);
    for (const r of stopped) {
      // What the page shows for it: the Spanish text, told apart from a lost database.
      expect(r.body.code).toBe("57014");
      expect(failureText(r.body)).toMatch(/^La consulta tardó demasiado/);
    }
    for (const r of turnedAway) {
      expect(r.body.code).toBe("PGRST003");
      expect(failureText(r.body)).toMatch(/^Hay demasiadas consultas tuyas/);
      expect(Number(r.retryAfter)).toBeGreaterThan(0);
      // The page may read the wait.
      expect(r.exposed).toContain("Retry-After");
    }
  }, 90_000);
});

describe.skipIf(!cloudBinary())("four accounts' heavy calls", () => {
  it("leave a fifth, light account served and never refused, and refuse in words that name the cause", async () => {
    const heavy = await Promise.all(
      [1, 2, 3, 4].map((n) => newFarmUser(busy!, `pesada${n}`)),
    );
    const light = await newFarmUser(busy!, "ligera");
    const tokens = await Promise.all(heavy.map(tokenOf));
    // Callers never seen before: the pool learns their work is long from their first calls.
    const calls = tokens.flatMap((token) =>
      Array.from({ length: 8 }, async () => {
        const res = await takeSeconds(token, 4);
        return {
          status: res.status,
          body: await res.json(),
          retryAfter: res.headers.get("retry-after"),
          at: performance.now(),
        };
      }),
    );
    await vi.waitFor(() => expect(running()).toBeGreaterThanOrEqual(8), {
      timeout: 20_000,
      interval: 20,
    });
    // Every read of the light account is answered (reads() fails on a refusal) while the heavy
    // calls still hold the database.
    await reads(light, "limit_notes");
    const readsDoneAt = performance.now();
    const results = await Promise.all(calls);
    const done = results.filter((r) => r.status === 200);
    expect(readsDoneAt).toBeLessThan(Math.min(...done.map((r) => r.at)));
    expect(done.length).toBeGreaterThanOrEqual(8);
    const refused = results.filter((r) => r.status !== 200);
    expect(refused.length).toBeGreaterThan(0);
    for (const r of refused) {
      expect(r.status).toBe(503);
      expect(r.body.code).toBe("PGRST003");
      expect(Number(r.retryAfter)).toBeGreaterThan(0);
      expect(failureText(r.body)).toMatch(
        /^(Hay demasiadas consultas tuyas|El servidor está ocupado atendiendo a otros usuarios)/,
      );
    }
  }, 90_000);
});

describe.skipIf(!cloudBinary())("invitations sent all at once", () => {
  async function owner(name: string) {
    const user = await newFarmUser(team!, name);
    const account = await must(user.client.rpc("bootstrap_my_account"));
    const farm = await must(
      user.client.rpc("create_hacienda_with_check", { p_nombre: "Casa" }),
    );
    const [role] = (await must(
      user.client.from("roles").select("id").eq("name", "Capataz"),
    )) as { id: string }[];
    return { user, account: account as string, farm, role: role.id };
  }

  async function invite(
    from: Awaited<ReturnType<typeof owner>>,
    n: number,
  ): Promise<number> {
    const { error } = await from.user.client.functions.invoke("invite-member", {
      body: {
        email: `equipo.${n}@finca.test`,
        role_id: from.role,
        hacienda_ids: [from.farm],
      },
    });
    if (!error) return 200;
    if (error instanceof FunctionsHttpError)
      return (error.context as Response).status;
    throw error;
  }

  it("are all answered, 200 or 429, while another user's reads go on", async () => {
    const [ana, beto] = await Promise.all([owner("ana"), owner("beto")]);
    const reader = await newFarmUser(team!, "lectora");
    const sent = Array.from({ length: 40 }, (_, n) =>
      invite(n % 2 ? ana : beto, n),
    );
    // Each read answers well before the ten seconds and the 503 it met when the pool could
    // deadlock, with room for a loaded machine.
    const took = await reads(reader, "haciendas");
    for (const ms of took) expect(ms).toBeLessThan(5000);
    const statuses = await Promise.all(sent);
    for (const from of [ana, beto]) {
      const mine = statuses.filter((_, n) => (n % 2 ? ana : beto) === from);
      expect(mine.filter((s) => s === 200)).toHaveLength(15);
      expect(mine.filter((s) => s === 429)).toHaveLength(5);
      // Every invitation acknowledged is stored, with its invited user.
      expect(
        psql(
          team!,
          `select count(*) from public.account_members m join auth.users u
             on lower(u.email) = m.invited_email
           where m.account_id = '${from.account}' and m.status = 'invited'`,
        ),
      ).toBe("15");
    }
  });
});
