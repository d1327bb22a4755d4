// Input the database cannot take, refusals of our own SQL functions, a connection lost while a
// change commits, and tokens shaped to trip the gateway: each answered with its proper status,
// never a bare 500, and the gateway goes on serving.
import { createHmac, randomBytes, randomUUID } from "node:crypto";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { signedIn, startCloud, type Cloud } from "./throwaway";

const fixtures = fileURLToPath(new URL("./input-fixtures", import.meta.url));

let cloud: Cloud;
let user: Awaited<ReturnType<typeof signedIn>>;
let token: string;
beforeAll(async () => {
  cloud = await startCloud([
    "--email-confirmation",
    "off",
    "--extra-migrations",
    fixtures,
  ]);
  user = await signedIn(cloud, "irene@example.test");
  token = (await user.db.auth.getSession()).data.session!.access_token;
});
afterAll(() => cloud.stop());

async function raw(
  method: string,
  path: string,
  body?: string,
  bearer?: string,
  contentType = "application/json",
): Promise<{ status: number; text: string }> {
  const res = await fetch(cloud.url + path, {
    method,
    headers: {
      apikey: cloud.anonKey,
      authorization: `Bearer ${bearer ?? cloud.anonKey}`,
      "content-type": contentType,
    },
    body,
  });
  return { status: res.status, text: await res.text() };
}

describe("text the database cannot take", () => {
  it("is refused with 400 by every service, and the gateway keeps serving", async () => {
    const nul = "\\u0000";
    const cases: [string, string, string, string | undefined, string?][] = [
      [
        "sign-up e-mail with a NUL",
        "POST",
        "/auth/v1/signup",
        undefined,
        `{"email":"irene@example.test${nul}x","password":"clave-segura-1"}`,
      ],
      [
        "sign-in password with a NUL",
        "POST",
        "/auth/v1/token?grant_type=password",
        undefined,
        `{"email":"irene@example.test","password":"clave-segura-1${nul}x"}`,
      ],
      [
        "user data with a NUL",
        "PUT",
        "/auth/v1/user",
        token,
        `{"data":{"a":"${nul}"}}`,
      ],
      [
        "object name that is not UTF-8",
        "POST",
        `/storage/v1/object/documents/${user.userId}/%FF%FE.pdf`,
        token,
      ],
      [
        "object name with a NUL",
        "POST",
        `/storage/v1/object/documents/${user.userId}/a%00b.pdf`,
        token,
      ],
      [
        "removal of a name with a NUL",
        "DELETE",
        "/storage/v1/object/documents",
        token,
        `{"prefixes":["${nul}"]}`,
      ],
      [
        "row with a NUL",
        "POST",
        "/rest/v1/input_notes",
        token,
        `{"body":"a${nul}b"}`,
      ],
      [
        "filter that is not UTF-8",
        "GET",
        "/rest/v1/input_notes?body=eq.%FF",
        token,
      ],
    ];
    for (const [what, method, path, bearer, body] of cases) {
      const res = await raw(
        method,
        path,
        method === "GET" ? undefined : (body ?? "x"),
        bearer,
      );
      expect(res.status, `${what}: ${res.text}`).toBe(400);
    }
    // The account's password was not cut short or changed by any of it.
    const { error } = await user.db.auth.signInWithPassword({
      email: "irene@example.test",
      password: "clave-segura-1",
    });
    expect(error).toBeNull();
    const { data } = await user.db.from("input_notes").select("body");
    expect(data).toEqual([]);
  });
});

describe("refusals of the farm's functions", () => {
  it("answer 404 with the function's own code and text, not 500", async () => {
    const calls: [string, Record<string, string>][] = [
      ["delete_lote", { p_lote_id: randomUUID() }],
      ["delete_report_preset", { p_id: randomUUID() }],
    ];
    for (const [fn, args] of calls) {
      const { error, status } = await user.db.rpc(fn, args);
      expect(status, fn).toBe(404);
      expect(error?.code, fn).toBe("P0002");
      expect(error?.message, fn).toMatch(/no existe/);
    }
  });
});

describe("a connection lost while a change commits", () => {
  it("says the outcome is unknown instead of 'nothing was changed'", async () => {
    const { error, status } = await user.db
      .from("input_notes")
      .insert({ body: "cortar" });
    expect(status).toBe(503);
    expect(error?.message).toMatch(/may or may not have been stored/);
    expect(error?.message).not.toMatch(/nothing was changed/);
    // The next write gets a fresh connection.
    const next = await user.db.from("input_notes").insert({ body: "normal" });
    expect(next.error).toBeNull();
  });
});

describe("a value too large to keep", () => {
  it("is answered 400 in Spanish, not with the database's index internals", async () => {
    const count = async () =>
      (
        await user.db
          .from("input_notes")
          .select("id", { count: "exact", head: true })
      ).count;
    const before = await count();
    // Three megabytes that do not compress, in a column with an index.
    const big = randomBytes(2_250_000).toString("base64");
    const { error, status } = await user.db
      .from("input_notes")
      .insert({ body: big });
    expect(status).toBe(400);
    expect(error?.code).toBe("54000");
    expect(error?.message).toMatch(/^Un dato es demasiado grande/);
    expect(JSON.stringify(error)).not.toMatch(/index|bytes/);
    expect(await count()).toBe(before);
  });
});

describe("a token whose claims have the wrong types", () => {
  /** A token signed with the installation's own secret, as only the gateway could make it. */
  function signed(header: object, claims: object): string {
    const secret = readFileSync(
      join(cloud.dataDir, "jwt-secret"),
      "utf8",
    ).trim();
    const part = (o: object) =>
      Buffer.from(JSON.stringify(o)).toString("base64url");
    const input = `${part(header)}.${part(claims)}`;
    const mac = createHmac("sha256", secret).update(input).digest("base64url");
    return `${input}.${mac}`;
  }

  it("is answered 401 by every service, and the gateway goes on serving", async () => {
    const exp = Math.floor(Date.now() / 1000) + 600;
    const hs256 = { alg: "HS256", typ: "JWT" };
    const tokens: [string, string][] = [
      [
        "a list as role",
        signed(hs256, { role: ["authenticated"], sub: user.userId, exp }),
      ],
      [
        "a number as sub",
        signed(hs256, { role: "authenticated", sub: 7, exp }),
      ],
      [
        "an object as session",
        signed(hs256, {
          role: "authenticated",
          sub: user.userId,
          session_id: {},
          exp,
        }),
      ],
      ["a list as alg", signed({ alg: ["HS256"] }, { role: "anon", exp })],
    ];
    // Each service refuses it in its own words: files answer InvalidJWT with 400, accounts 403.
    const routes: [string, string, number, string?][] = [
      ["GET", "/rest/v1/input_notes", 401],
      ["POST", "/rest/v1/rpc/delete_lote", 401, "{}"],
      ["POST", "/functions/v1/invite-member", 401, "{}"],
      [
        "POST",
        `/storage/v1/object/sign/documents/${user.userId}/a.pdf`,
        400,
        '{"expiresIn":60}',
      ],
      ["GET", "/auth/v1/user", 403],
    ];
    for (const [what, token] of tokens) {
      for (const [method, path, status, body] of routes) {
        const res = await raw(method, path, body, token);
        expect(res.status, `${what}, ${method} ${path}: ${res.text}`).toBe(
          status,
        );
        expect(res.text, `${what}, ${method} ${path}`).toMatch(/JWT|jwt/);
      }
    }
    // The process is alive and its users are served.
    expect((await fetch(`${cloud.url}/health`)).status).toBe(200);
    const { error } = await user.db.from("input_notes").select("body");
    expect(error).toBeNull();
  });
});
