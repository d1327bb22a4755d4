// Local profiles through supabase-js: the owner's writes and their refusals, PIN checks with
// their count of wrong tries and lock-outs, and that no PIN is kept or logged in the clear.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
let farm = "";
let betoFarm = "";
const roles: Record<string, string> = {};
let betoRole = "";

const psql = (sql: string) =>
  execFileSync(
    "psql",
    ["-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", cloud!.db!, "-c", sql],
    {
      encoding: "utf8",
    },
  ).trim();

type Reply = {
  ok: boolean;
  error?: string;
  attempts_remaining?: number;
  locked_until?: string;
} & Record<string, unknown>;
const check = async (profile: string, pin: string, user = ana) =>
  (await must(
    user.client.rpc("validate_profile_pin", {
      p_profile_id: profile,
      p_pin: pin,
    }),
  )) as Reply;

async function create(
  name: string,
  pin = "2468",
  extra: Record<string, unknown> = {},
) {
  return ana.client.rpc("create_profile", {
    p_display_name: name,
    p_avatar_color: "#10b981",
    p_role_id: roles.Capataz,
    p_pin: pin,
    p_hacienda_ids: [farm],
    ...extra,
  });
}
const created = async (name: string, pin = "2468") =>
  ((await must(create(name, pin))) as { id: string }).id;
const profileCount = async () =>
  ((await must(ana.client.rpc("list_profiles_for_account"))) as unknown[])
    .length;

beforeAll(async () => {
  cloud = await startFarmCloud();
  if (!cloud) return;
  [ana, beto] = await Promise.all([
    newFarmUser(cloud, "ana"),
    newFarmUser(cloud, "beto"),
  ]);
  for (const user of [ana, beto])
    await must(user.client.rpc("bootstrap_my_account"));
  farm = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "Casa" }),
  );
  betoFarm = await must(
    beto.client.rpc("create_hacienda_with_check", { p_nombre: "Suya" }),
  );
  for (const r of (await must(ana.client.from("roles").select("id, name"))) as {
    id: string;
    name: string;
  }[]) {
    roles[r.name] = r.id;
  }
  betoRole = (
    (await must(
      beto.client.from("roles").select("id").eq("name", "Capataz"),
    )) as { id: string }[]
  )[0].id;
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())("local profiles", () => {
  it("the owner creates a profile; bad input is refused with its word and nothing is written", async () => {
    await created("Luis");
    const [luis] = (await must(
      ana.client.rpc("list_profiles_for_account"),
    )) as Record<string, unknown>[];
    expect(luis).toMatchObject({
      display_name: "Luis",
      avatar_color: "#10b981",
      role_name: "Capataz",
      hacienda_count: 1,
      auto_lock_seconds: 120,
      pin_locked_until: null,
    });
    expect(luis).not.toHaveProperty("pin_hash");

    const cases: [string, Record<string, unknown>, string][] = [
      ["Luis", {}, "display_name"],
      ["Pin corto", { p_pin: "123" }, "invalid_pin_format"],
      ["Pin largo", { p_pin: "1234567" }, "invalid_pin_format"],
      ["Pin letra", { p_pin: "12a4" }, "invalid_pin_format"],
      ["Pin blanco", { p_pin: "12 34" }, "invalid_pin_format"],
      ["Dueño", { p_role_id: roles.Owner }, "invalid_role"],
      ["Ajeno", { p_role_id: betoRole }, "invalid_role"],
      ["Sin finca", { p_hacienda_ids: [] }, "no_haciendas_assigned"],
      [
        "Finca ajena",
        { p_hacienda_ids: [farm, betoFarm] },
        "invalid_haciendas",
      ],
      ["x".repeat(41), {}, "entre 1 y 40"],
      ["   ", {}, "entre 1 y 40"],
      ["Color", { p_avatar_color: "red" }, "color"],
    ];
    for (const [name, extra, word] of cases) {
      const { error } = await create(name, "2468", extra);
      expect(error?.message, name).toContain(word);
    }
    expect(await profileCount()).toBe(1);
    const stranger = await beto.client.rpc("create_profile", {
      p_display_name: "Intruso",
      p_avatar_color: "#10b981",
      p_role_id: roles.Capataz,
      p_pin: "2468",
      p_hacienda_ids: [farm],
    });
    expect(stranger.error?.message).toContain("invalid_role");
  });

  it("wrong PINs count down and the fifth locks; a locked profile refuses the right PIN; locks double", async () => {
    const id = await created("Pedro", "135790");
    expect(await check(id, "123")).toEqual({
      ok: false,
      error: "invalid_pin_format",
    });
    for (const left of [4, 3, 2, 1]) {
      expect(await check(id, "000000")).toEqual({
        ok: false,
        error: "invalid_pin",
        attempts_remaining: left,
      });
    }
    const locked = await check(id, "000000");
    expect(locked.error).toBe("pin_locked");
    const minutes = (Date.parse(locked.locked_until!) - Date.now()) / 60_000;
    expect(minutes).toBeGreaterThan(4);
    expect(minutes).toBeLessThanOrEqual(5);
    expect((await check(id, "135790")).error).toBe("pin_locked");

    // The lock runs out; five more wrong PINs lock twice as long.
    psql(
      `update public.local_profiles set pin_locked_until = now() - interval '1 second' where id = '${id}'`,
    );
    for (let i = 0; i < 4; i++) await check(id, "000000");
    const again = await check(id, "000000");
    const doubled = (Date.parse(again.locked_until!) - Date.now()) / 60_000;
    expect(doubled).toBeGreaterThan(9);
    expect(doubled).toBeLessThanOrEqual(10);

    // The owner's reset clears the lock; the right PIN then unlocks with farms and codes.
    await must(
      ana.client.rpc("set_profile_pin", {
        p_profile_id: id,
        p_new_pin: "2468",
        p_old_pin: null,
      }),
    );
    const ok = await check(id, "2468");
    expect(ok).toMatchObject({
      ok: true,
      profile: { id, display_name: "Pedro", role_name: "Capataz" },
    });
    expect(ok.haciendas).toEqual([{ id: farm, nombre: "Casa" }]);
    expect((ok.permissions as string[]).length).toBeGreaterThan(0);
    expect(
      (ok.permissions as string[]).every((c) =>
        /^module\.[a-z_]+\.[a-z_]+$/.test(c),
      ),
    ).toBe(true);
    expect(await check(id, "000000")).toMatchObject({ attempts_remaining: 4 });

    const wrongOld = await ana.client.rpc("set_profile_pin", {
      p_profile_id: id,
      p_new_pin: "1111",
      p_old_pin: "9999",
    });
    expect(wrongOld.error?.message).toContain("invalid_old_pin");
  });

  it("twenty wrong PINs at once are all counted", async () => {
    const id = await created("Marta", "97531");
    const replies = await Promise.all(
      Array.from({ length: 20 }, () => check(id, "11111")),
    );
    const remaining = replies
      .filter((r) => r.error === "invalid_pin")
      .map((r) => r.attempts_remaining);
    expect(remaining.sort()).toEqual([1, 2, 3, 4]);
    expect(replies.filter((r) => r.error === "pin_locked")).toHaveLength(16);
    expect(
      psql(`select lock_count from public.local_profiles where id = '${id}'`),
    ).toBe("1");
  });

  it("another account reaches no profile; a page role reads no table", async () => {
    const [{ id }] = (await must(
      ana.client.rpc("list_profiles_for_account"),
    )) as { id: string }[];
    expect(await must(beto.client.rpc("list_profiles_for_account"))).toEqual(
      [],
    );
    expect(await check(id, "2468", beto)).toEqual({
      ok: false,
      error: "profile_not_found",
    });
    for (const [fn, args] of [
      [
        "update_profile",
        {
          p_profile_id: id,
          p_display_name: "X",
          p_avatar_color: "#10b981",
          p_role_id: betoRole,
          p_auto_lock_seconds: 60,
        },
      ],
      [
        "set_profile_haciendas",
        { p_profile_id: id, p_hacienda_ids: [betoFarm] },
      ],
      [
        "set_profile_pin",
        { p_profile_id: id, p_new_pin: "1111", p_old_pin: null },
      ],
      ["delete_profile", { p_profile_id: id }],
    ] as const) {
      expect((await beto.client.rpc(fn, args)).error?.code, fn).toBe("42501");
    }
    expect(await profileCount()).toBeGreaterThan(0);
    expect(
      (await ana.client.from("local_profiles").select("*")).error?.code,
    ).toBe("42501");
  });

  it("edits keep the auto-lock, farms and a name; deleting needs the owner", async () => {
    const id = await created("Rosa");
    const update = (seconds: number) =>
      ana.client.rpc("update_profile", {
        p_profile_id: id,
        p_display_name: "Rosa María",
        p_avatar_color: "#f59e0b",
        p_role_id: roles.Veterinario,
        p_auto_lock_seconds: seconds,
      });
    for (const bad of [0, 29, 3601, 99_999])
      expect((await update(bad)).error?.message).toContain("entre 30 y 3600");
    await must(update(300));
    const second = await must(
      ana.client.rpc("create_hacienda_with_check", { p_nombre: "Monte" }),
    );
    await must(
      ana.client.rpc("set_profile_haciendas", {
        p_profile_id: id,
        p_hacienda_ids: [farm, second],
      }),
    );
    const rosa = (
      (await must(ana.client.rpc("list_profiles_for_account"))) as Record<
        string,
        unknown
      >[]
    ).find((p) => p.id === id);
    expect(rosa).toMatchObject({
      display_name: "Rosa María",
      role_name: "Veterinario",
      auto_lock_seconds: 300,
      hacienda_count: 2,
    });
    await must(ana.client.rpc("delete_profile", { p_profile_id: id }));
    expect(
      psql(
        `select count(*) from public.local_profile_haciendas where profile_id = '${id}'`,
      ),
    ).toBe("0");
  });

  it("keeps no PIN in the clear, in its table, the gateway's log or the database server's log", async () => {
    const pin = "864209";
    const id = await created("Clave", pin);
    // A failing call carrying the PIN: the server must not log the statement or its values.
    expect((await create("Clave", pin)).error).not.toBeNull();
    // Each function that carries a PIN, in the body and in the address, right and wrong.
    await check(id, pin);
    await check(id, "864208");
    await ana.client.rpc(
      "validate_profile_pin",
      { p_profile_id: id, p_pin: pin },
      { get: true },
    );
    await must(
      ana.client.rpc("set_profile_pin", {
        p_profile_id: id,
        p_new_pin: "864207",
        p_old_pin: pin,
      }),
    );
    await ana.client.rpc("set_profile_pin", {
      p_profile_id: "no-es-un-id",
      p_new_pin: pin,
      p_old_pin: null,
    });
    const gatewayLog = cloud!.log();
    expect(gatewayLog).toContain("/rest/v1/rpc/set_profile_pin");
    for (const secret of [pin, "864208", "864207"])
      expect(gatewayLog).not.toContain(secret);
    const hashes = psql(
      "select string_agg(pin_hash, ' ') from public.local_profiles",
    );
    expect(hashes).not.toContain(pin);
    expect(hashes).toMatch(/^\$2a\$/);
    const data = psql("show data_directory");
    const log = readFileSync(join(dirname(data), "postgres.log"), "utf8");
    expect(log).not.toContain(pin);
  });
});
