// What a hostile or careless client cannot do to the gateway: deep JSON bodies, password
// guessing in parallel, slow statements, and bodies sent without a key.
import { request as httpRequest } from "node:http";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { client, signedIn, startCloud, type Cloud } from "./throwaway";

const fixtures = fileURLToPath(new URL("./limits-fixtures", import.meta.url));

let cloud: Cloud;
beforeAll(async () => {
  cloud = await startCloud([
    "--email-confirmation",
    "off",
    "--extra-migrations",
    fixtures,
    "--statement-timeout-authenticated-ms",
    "1500",
  ]);
});
afterAll(() => cloud.stop());

const nested = (depth: number, leaf = "1") =>
  "[".repeat(depth) + leaf + "]".repeat(depth);

async function raw(
  method: string,
  path: string,
  body?: string,
  token?: string,
): Promise<{
  status: number;
  json: Record<string, unknown>;
  headers: Headers;
}> {
  const res = await fetch(cloud.url + path, {
    method,
    headers: {
      apikey: cloud.anonKey,
      authorization: `Bearer ${token ?? cloud.anonKey}`,
      "content-type": "application/json",
    },
    body,
  });
  const text = await res.text();
  return {
    status: res.status,
    json: text ? JSON.parse(text) : {},
    headers: res.headers,
  };
}

describe("bodies nested too deeply", () => {
  it("are answered 400 in each service's form, and the gateway keeps serving", async () => {
    const user = await signedIn(cloud, "honda@example.test");
    const token = (await user.db.auth.getSession()).data.session!.access_token;
    const deep = nested(10_000);
    const cases: [string, string, string, string | undefined, string][] = [
      [
        "sign-up data",
        "POST",
        "/auth/v1/signup",
        undefined,
        `{"email":"x@example.test","password":"clave-segura-1","data":{"a":${deep}}}`,
      ],
      ["user data", "PUT", "/auth/v1/user", token, `{"data":{"a":${deep}}}`],
      [
        "storage prefixes",
        "DELETE",
        "/storage/v1/object/documents",
        token,
        `{"prefixes":${deep}}`,
      ],
      ["table rows", "POST", "/rest/v1/limit_notes", token, nested(100_000)],
      ["function body", "POST", "/functions/v1/anything", token, deep],
    ];
    for (const [what, method, path, bearer, body] of cases) {
      const res = await raw(method, path, body, bearer);
      expect(res.status, what).toBe(400);
      expect(JSON.stringify(res.json), what).toMatch(/nested/);
    }
    const rest = await raw(
      "POST",
      "/rest/v1/limit_notes",
      nested(100_000),
      token,
    );
    expect(rest.json.code).toBe("PGRST102");

    // Shallow bodies of the same routes still work.
    const { error } = await user.db.auth.updateUser({ data: { a: [[1]] } });
    expect(error).toBeNull();
    const health = await fetch(cloud.url + "/health");
    expect(health.status).toBe(200);
  });
});

describe("password guessing", () => {
  it("is limited per address even when the guesses come all at once", async () => {
    await signedIn(cloud, "blanca@example.test", "la-buena-clave");
    const guesses = Array.from({ length: 60 }, (_, i) =>
      fetch(cloud.url + "/auth/v1/token?grant_type=password", {
        method: "POST",
        headers: { apikey: cloud.anonKey, "content-type": "application/json" },
        body: JSON.stringify({
          email: "blanca@example.test",
          password: `mala-${i}`,
        }),
      }),
    );
    const answers = await Promise.all(guesses);
    const limited = answers.filter((r) => r.status === 429);
    expect(limited.length).toBe(50);
    expect(Number(limited[0].headers.get("retry-after"))).toBeGreaterThan(0);
    expect(answers.filter((r) => r.status === 400).length).toBe(10);

    // Even the right password waits now; the page's client sees the limit as such.
    const { error } = await client(cloud).auth.signInWithPassword({
      email: "blanca@example.test",
      password: "la-buena-clave",
    });
    expect(error?.status).toBe(429);
  });
});

describe("slow statements", () => {
  it("are stopped by the time-out, answered in Spanish, while others are served", async () => {
    const slow = await signedIn(cloud, "carmen@example.test");
    const other = await signedIn(cloud, "dora@example.test");
    const stopped = slow.db.rpc("take_seconds", { p_seconds: 30 });
    // While the slow call runs, the other user writes and reads.
    await other.db.from("limit_notes").insert({ body: "ordeño" });
    const { data, error } = await other.db.from("limit_notes").select("body");
    expect(error).toBeNull();
    expect(data).toEqual([{ body: "ordeño" }]);
    const { error: timeout, status } = await stopped;
    expect(timeout?.code).toBe("57014");
    expect(timeout?.message).toMatch(/^La consulta tardó demasiado/);
    // Not the 503 of a lost database, which the page words otherwise.
    expect(status).toBe(504);
    // A short call under the limit still answers.
    const quick = await slow.db.rpc("take_seconds", { p_seconds: 0.01 });
    expect(quick.error).toBeNull();
  });
});

describe("bodies without a key", () => {
  it("are refused before they are read, while keyed requests are served", async () => {
    // Announces 100 MiB and sends none of it: the answer must come anyway.
    const status = await new Promise<number>((resolve, reject) => {
      const url = new URL(cloud.url + "/rest/v1/limit_notes");
      const req = httpRequest(
        {
          host: url.hostname,
          port: url.port,
          path: url.pathname,
          method: "POST",
          headers: {
            "content-type": "application/json",
            "content-length": String(100 << 20),
          },
        },
        (res) => {
          res.resume();
          resolve(res.statusCode ?? 0);
        },
      );
      req.on("error", reject);
      req.flushHeaders();
    });
    expect(status).toBe(401);
    const keyed = await raw("GET", "/auth/v1/settings");
    expect(keyed.status).toBe(200);
  });
});
