// Input the database cannot take, refusals of our own SQL functions, and a connection lost while
// a change commits: each answered with its proper status, never a bare 500.
import { randomUUID } from "node:crypto";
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
