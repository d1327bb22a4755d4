// invite-member through supabase-js: who may invite, what a request may name, the mails it
// sends, and its limit per account.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { FunctionsHttpError } from "@supabase/supabase-js";
import {
  cloudBinary,
  must,
  newFarmUser,
  proveAddress,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

let cloud: FarmCloud | null = null;
let owner: FarmUser;
let admin: FarmUser;
let plain: FarmUser;
let suspended: FarmUser;
let stranger: FarmUser;
let accountId = "";
let farm = "";
let loma = "";
let strangerFarm = "";
let strangerRole = "";
const roles: Record<string, string> = {};
let counter = 0;

const psql = (sql: string) =>
  execFileSync("psql", ["-X", "-q", "-t", "-A", cloud!.db!, "-c", sql], {
    encoding: "utf8",
  }).trim();
const emailOf = async (user: FarmUser) =>
  (await user.client.auth.getUser()).data.user!.email!;
const mailsTo = (to: string) =>
  readdirSync(cloud!.outbox)
    .filter((f) => f.endsWith(".eml"))
    .sort()
    .map((f) => readFileSync(join(cloud!.outbox, f), "utf8"))
    .filter((text) => text.includes(`To: ${to}\r\n`));
const memberRows = () =>
  psql(
    `select count(*) || '/' || (select count(*) from public.member_hacienda_access) from public.account_members`,
  );

/** The function's answer: status and body, whether it succeeded or not. */
async function invite(user: FarmUser, body: Record<string, unknown>) {
  const { data, error } = await user.client.functions.invoke("invite-member", {
    body,
  });
  if (!error) return { status: 200, body: data, retryAfter: null };
  if (!(error instanceof FunctionsHttpError)) throw error;
  const res = error.context as Response;
  return {
    status: res.status,
    body: await res.json(),
    retryAfter: res.headers.get("Retry-After"),
  };
}
const request = (extra: Record<string, unknown> = {}) => ({
  email: `nuevo.${counter++}@finca.test`,
  role_id: roles.Capataz,
  hacienda_ids: [farm],
  ...extra,
});

/** Joins the account with the role and access to the farm "Casa" only. */
async function join_(user: FarmUser, role: string) {
  const email = await emailOf(user);
  await proveAddress(cloud!, user);
  const [member] = (await must(
    owner.client
      .from("account_members")
      .insert({
        account_id: accountId,
        role_id: roles[role],
        invited_email: email,
        status: "invited",
      })
      .select("id"),
  )) as { id: string }[];
  await must(
    owner.client
      .from("member_hacienda_access")
      .insert({ member_id: member.id, hacienda_id: farm }),
  );
  await must(
    user.client.auth.signInWithPassword({ email, password: "Pradera2026!" }),
  );
}

beforeAll(async () => {
  cloud = await startFarmCloud(["--invites-per-account-hour", "100"]);
  if (!cloud) return;
  [owner, admin, plain, suspended, stranger] = await Promise.all(
    ["duena", "admin", "peon", "suspendido", "extrano"].map((n) =>
      newFarmUser(cloud!, n),
    ),
  );
  accountId = await must(owner.client.rpc("bootstrap_my_account"));
  await must(stranger.client.rpc("bootstrap_my_account"));
  farm = await must(
    owner.client.rpc("create_hacienda_with_check", { p_nombre: "Casa" }),
  );
  loma = await must(
    owner.client.rpc("create_hacienda_with_check", { p_nombre: "Loma" }),
  );
  strangerFarm = await must(
    stranger.client.rpc("create_hacienda_with_check", { p_nombre: "Otra" }),
  );
  for (const r of (await must(
    owner.client.from("roles").select("id, name").eq("account_id", accountId),
  )) as { id: string; name: string }[])
    roles[r.name] = r.id;
  strangerRole = (
    (await must(
      stranger.client.from("roles").select("id").eq("name", "Capataz"),
    )) as { id: string }[]
  )[0].id;
  await join_(admin, "Administrador");
  await join_(plain, "Capataz");
  await join_(suspended, "Administrador");
  const [susp] = (await must(suspended.client.rpc("get_my_membership"))) as {
    member_id: string;
  }[];
  await must(
    owner.client.rpc("set_team_member_status", {
      p_member_id: susp.member_id,
      p_status: "suspended",
    }),
  );
}, 180_000);
afterAll(async () => cloud?.stop());

const refused = { error: "No tienes permisos para gestionar el equipo." };

describe.skipIf(!cloudBinary())("invite-member", () => {
  it.each([
    ["the owner", () => owner, true],
    ["a member who manages users", () => admin, true],
    ["a plain member", () => plain, false],
    ["a suspended member who managed users", () => suspended, false],
  ] as const)("%s: invites only when allowed", async (_who, user, allowed) => {
    const before = memberRows();
    const reply = await invite(user(), request());
    if (allowed) {
      expect(reply.status).toBe(200);
      expect(reply.body).toMatchObject({ ok: true, email: expect.any(String) });
    } else {
      expect(reply).toMatchObject({ status: 403, body: refused });
      expect(memberRows()).toBe(before);
    }
  });

  it("writes the invitation from the session's account, trimmed and in lower case, and mails a link that signs the person in", async () => {
    const reply = await invite(owner, {
      email: "  Ana@Example.COM ",
      role_id: roles.Veterinario,
      hacienda_ids: [farm],
      display_name: "  Ana  ",
    });
    expect(reply.body).toMatchObject({ ok: true, email: "ana@example.com" });
    const id = reply.body.member_id as string;
    expect(
      psql(
        `select account_id || ' ' || status || ' ' || invited_email || ' ' || display_name
         || ' ' || (select string_agg(hacienda_id::text, ',') from public.member_hacienda_access where member_id = m.id)
         from public.account_members m where id = '${id}'`,
      ),
    ).toBe(`${accountId} invited ana@example.com Ana ${farm}`);
    const [mail] = mailsTo("ana@example.com");
    const link = mail.match(/https?:\/\/\S+\/auth\/v1\/verify\?\S+/)![0];
    expect(link).toContain("type=invite");
    const res = await fetch(link, { redirect: "manual" });
    expect(res.headers.get("location")).toContain("access_token=");
    expect(
      psql(`select status from public.account_members where id = '${id}'`),
    ).toBe("active");
  });

  it("keeps an address in its plain letters, and refuses one with invisible or look-alike characters", async () => {
    const written = await invite(
      owner,
      request({ email: "Ｂｅｔｏ@Ｆinca.test" }),
    );
    expect(written.body).toMatchObject({ ok: true, email: "beto@finca.test" });
    const cases: [string, string, string][] = [
      ["a zero-width space", "beto\u200b@finca.test", "invisibles"],
      ["a direction mark", "\u202ebeto@finca.test", "invisibles"],
      ["a Cyrillic a among Latin letters", "\u0430na@finca.test", "alfabetos"],
      ["a Cyrillic o in the domain", "ana@finc\u0430.test", "alfabetos"],
    ];
    for (const [what, email, word] of cases) {
      const before = memberRows();
      const reply = await invite(owner, request({ email }));
      expect(reply.status, what).toBe(400);
      expect(String(reply.body.error), what).toContain(word);
      expect(memberRows(), what).toBe(before);
      expect(mailsTo(email), what).toEqual([]);
    }
  });

  it("lets a manager who is a member grant only the farms it reaches itself", async () => {
    const before = memberRows();
    const beyond = await invite(admin, request({ hacienda_ids: [farm, loma] }));
    expect(beyond.status).toBe(400);
    expect(String(beyond.body.error)).toContain("finca");
    expect(memberRows()).toBe(before);
    // Nor can it add that farm to a member afterwards.
    const within = await invite(admin, request());
    expect(within.status).toBe(200);
    const added = await admin.client
      .from("member_hacienda_access")
      .insert({ member_id: within.body.member_id, hacienda_id: loma });
    expect(added.error?.code).toBe("42501");
    // The owner grants any farm of the account.
    const owners = await invite(owner, request({ hacienda_ids: [farm, loma] }));
    expect(owners.status).toBe(200);
  });

  it("sends a notice, not a new account, to an address that already signs in", async () => {
    const someone = await newFarmUser(cloud!, "conocido");
    const email = await emailOf(someone);
    const reply = await invite(owner, request({ email }));
    expect(reply.status).toBe(200);
    const mails = mailsTo(email);
    expect(mails.at(-1)).toContain("Te agregaron a un equipo de Corralix");
    expect(mails.at(-1)).not.toContain("/auth/v1/verify");
  });

  it("refuses an address that reads as an existing account's, and writes and mails nothing", async () => {
    const email = await emailOf(await newFarmUser(cloud!, "victima"));
    const state = () =>
      `${memberRows()} ${psql("select count(*) from auth.users")} ${readdirSync(cloud!.outbox).length}`;
    const before = state();
    const cases: [string, string][] = [
      ["a dotless ı", email.replace("victima", "v\u0131ctima")],
      ["a capital İ", email.replace("victima", "v\u0130ctima")],
      ["a Latin alpha", email.replace("victima", "victim\u0251")],
      ["rn for m", email.replace("victima", "victirna")],
    ];
    for (const [what, alike] of cases) {
      const reply = await invite(owner, request({ email: alike }));
      expect(reply.status, what).toBe(409);
      expect(reply.body.error, what).toBe(
        "Ese correo se parece demasiado al de una cuenta que ya existe; revisa que lo escribiste bien.",
      );
      expect(state(), what).toBe(before);
    }
    // With the domain's final dot it is the account's own address: a notice, as above.
    const dotted = await invite(owner, request({ email: `${email}.` }));
    expect(dotted.body).toMatchObject({ ok: true, email });
    expect(mailsTo(email).at(-1)).toContain(
      "Te agregaron a un equipo de Corralix",
    );
  });

  // Eleven requests, each checked against the tables: a loaded machine needs more than 30 s.
  it("refuses a request that names what is not the account's, or an address of the team, and writes nothing", async () => {
    const ownerEmail = await emailOf(owner);
    const adminEmail = await emailOf(admin);
    const cases: [string, Record<string, unknown>, number, string][] = [
      ["another account's role", { role_id: strangerRole }, 400, "rol"],
      ["the Owner role", { role_id: roles.Owner }, 400, "rol"],
      [
        "another account's farm",
        { hacienda_ids: [farm, strangerFarm] },
        400,
        "finca",
      ],
      ["no farm", { hacienda_ids: [] }, 400, "finca"],
      [
        "a farm that is no id",
        { hacienda_ids: ["x'; drop"] },
        400,
        "invitación",
      ],
      [
        "a member's address",
        { email: ` ${adminEmail.toUpperCase()}` },
        409,
        "equipo",
      ],
      ["the owner's address", { email: ownerEmail }, 409, "equipo"],
      [
        "an address with a space",
        { email: "ana maria@finca.test" },
        400,
        "correo",
      ],
      ["an address with quotes", { email: '"ana"@finca.test' }, 400, "correo"],
      [
        "an address of 300 characters",
        { email: `${"a".repeat(290)}@finca.test` },
        400,
        "correo",
      ],
      ["no address", { email: undefined }, 400, "invitación"],
    ];
    for (const [what, extra, status, word] of cases) {
      const before = memberRows();
      const reply = await invite(owner, request(extra));
      expect(reply.status, what).toBe(status);
      expect(String(reply.body.error), what).toContain(word);
      expect(memberRows(), what).toBe(before);
    }
  }, 120_000);

  it("lets another account's owner invite only into its own account", async () => {
    const before = memberRows();
    const mine = await invite(stranger, request());
    expect(mine).toMatchObject({ status: 400 });
    expect(memberRows()).toBe(before);
    const own = await invite(
      stranger,
      request({ role_id: strangerRole, hacienda_ids: [strangerFarm] }),
    );
    expect(own.status).toBe(200);
    expect(
      psql(
        `select account_id from public.account_members where id = '${own.body.member_id}'`,
      ),
    ).not.toBe(accountId);
  });

  it("refuses a caller without a session", async () => {
    const res = await fetch(`${cloud!.url}/functions/v1/invite-member`, {
      method: "POST",
      headers: { apikey: cloud!.key, "content-type": "application/json" },
      body: JSON.stringify(request()),
    });
    expect(res.status).toBe(401);
  });
});

describe.skipIf(!cloudBinary())("invite-member's limit per account", () => {
  let limited: FarmCloud | null = null;
  afterAll(async () => limited?.stop());

  it("answers 429 with the wait in the body and in Retry-After once the account used its invitations", async () => {
    limited = await startFarmCloud(["--invites-per-account-hour", "2"]);
    const boss = await newFarmUser(limited!, "jefa");
    await must(boss.client.rpc("bootstrap_my_account"));
    const casa = await must(
      boss.client.rpc("create_hacienda_with_check", { p_nombre: "Casa" }),
    );
    const [role] = (await must(
      boss.client.from("roles").select("id").eq("name", "Capataz"),
    )) as { id: string }[];
    const body = (n: number) => ({
      email: `limite.${n}@finca.test`,
      role_id: role.id,
      hacienda_ids: [casa],
    });
    expect((await invite(boss, body(1))).status).toBe(200);
    expect((await invite(boss, body(2))).status).toBe(200);
    const third = await invite(boss, body(3));
    expect(third.status).toBe(429);
    const wait = third.body.retry_after_seconds as number;
    expect(wait).toBeGreaterThan(0);
    expect(wait).toBeLessThanOrEqual(3600);
    expect(third.retryAfter).toBe(String(wait));
    expect(third.body.error).toContain(`${wait} s`);
    // Another account keeps its own allowance.
    const other = await newFarmUser(limited!, "vecina");
    await must(other.client.rpc("bootstrap_my_account"));
    const suya = await must(
      other.client.rpc("create_hacienda_with_check", { p_nombre: "Suya" }),
    );
    const [otherRole] = (await must(
      other.client.from("roles").select("id").eq("name", "Capataz"),
    )) as { id: string }[];
    const allowed = await invite(other, {
      email: "vecino@finca.test",
      role_id: otherRole.id,
      hacienda_ids: [suya],
    });
    expect(allowed.status).toBe(200);
  }, 120_000);
});
