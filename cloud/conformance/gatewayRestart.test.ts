// The database stops under the gateway and comes back: meanwhile every service answers 503 with
// a clear message (never 500), and afterwards the same clients are served again on their own.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { afterAll, beforeAll, expect, it } from "vitest";
import { signedIn, startCloud, type Cloud } from "./throwaway";

let cloud: Cloud;
beforeAll(async () => {
  cloud = await startCloud(["--email-confirmation", "off"]);
});
afterAll(() => cloud.stop());

it("answers 503 while the database is down and recovers without help", async () => {
  const { db, userId } = await signedIn(cloud, "rosa@example.test");
  const token = (await db.auth.getSession()).data.session!.access_token;
  const headers = { apikey: cloud.anonKey, authorization: `Bearer ${token}` };
  const asks: [string, () => Promise<Response>][] = [
    [
      "tables",
      () => fetch(`${cloud.url}/rest/v1/haciendas?select=id`, { headers }),
    ],
    ["accounts", () => fetch(`${cloud.url}/auth/v1/user`, { headers })],
    [
      "files",
      () =>
        fetch(`${cloud.url}/storage/v1/object/sign/documents`, {
          method: "POST",
          headers: { ...headers, "content-type": "application/json" },
          body: JSON.stringify({ expiresIn: 60, paths: [`${userId}/a.pdf`] }),
        }),
    ],
  ];
  for (const [what, ask] of asks) expect((await ask()).status, what).toBe(200);

  // The gateway keeps its own cluster in its data folder; stop it at once, as a crash would.
  const pidFile = join(
    dirname(cloud.outbox),
    "postgres",
    "data",
    "postmaster.pid",
  );
  process.kill(Number(readFileSync(pidFile, "utf8").split("\n")[0]), "SIGQUIT");

  const seen: string[] = [];
  let down = 0;
  let upAgain = false;
  const giveUp = Date.now() + 120_000;
  while (!upAgain && Date.now() < giveUp) {
    const answers = await Promise.all(asks.map(([, ask]) => ask()));
    upAgain = down > 0 && answers.every((r) => r.status === 200);
    for (const [i, res] of answers.entries()) {
      const text = await res.text();
      if (res.status === 200) continue;
      seen.push(`${asks[i][0]} ${res.status} ${text}`);
      if (res.status !== 503) continue;
      down += 1;
      expect(res.headers.get("retry-after"), asks[i][0]).not.toBeNull();
      expect(text, asks[i][0]).toMatch(/database/i);
    }
  }
  expect(seen.filter((s) => !/ 503 /.test(s))).toEqual([]);
  expect(down).toBeGreaterThan(0);
  expect(upAgain).toBe(true);
  // Writes work again too.
  const { error } = await db
    .from("haciendas")
    .insert({ nombre: "La Vuelta", user_id: userId });
  expect(error).toBeNull();
}, 150_000);
