// Names and values built to break out of the query: refused, or kept as plain values.
import type { SupabaseClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startRestCloud } from "./rest-cloud";
import { signedIn, type Cloud } from "./throwaway";

let cloud: Cloud;
let db: SupabaseClient;
let farmId = "";

const HOSTILE = [
  `x'); DROP TABLE conf_animals;--`,
  `' OR '1'='1`,
  `x"; DELETE FROM conf_animals; --`,
  `a/*comment*/b`,
  `);--`,
  `Ñandú 🐄 ‮ \\ \u2028`,
];

beforeAll(async () => {
  cloud = await startRestCloud();
  db = (await signedIn(cloud, "injection@example.test")).db;
  const farm = await db
    .from("conf_farms")
    .insert({ name: "Finca" })
    .select("id")
    .single();
  farmId = farm.data!.id;
  const rows = HOSTILE.map((name, i) => ({
    farm_id: farmId,
    code: `H-${i}`,
    name,
  }));
  expect((await db.from("conf_animals").insert(rows)).error).toBeNull();
}, 120_000);

afterAll(async () => {
  await cloud?.stop();
});

async function rowCount(): Promise<number | null> {
  return (
    await db.from("conf_animals").select("*", { count: "exact", head: true })
  ).count;
}

describe("hostile values", () => {
  it.each(HOSTILE)("%s is stored and matched as plain text", async (value) => {
    const eq = await db.from("conf_animals").select("name").eq("name", value);
    expect(eq).toMatchObject({ error: null, data: [{ name: value }] });
    const inList = await db
      .from("conf_animals")
      .select("name")
      .in("name", [value, "other"]);
    expect(inList.data).toEqual([{ name: value }]);
    const quoted = value.replace(/["\\]/g, (c) => `\\${c}`);
    const or = await db
      .from("conf_animals")
      .select("name")
      .or(`name.eq."${quoted}",code.eq.none`);
    expect(or.data).toEqual([{ name: value }]);
  });
});

describe("hostile names", () => {
  const names = [
    `code;DROP TABLE conf_animals`,
    `code"--`,
    `code)--`,
    `ｃode`,
    `code/**/`,
  ];

  it.each(names)("%s is refused as a column everywhere", async (name) => {
    const attempts = [
      db.from("conf_animals").select(name),
      db.from("conf_animals").select("code").eq(name, "x"),
      db.from("conf_animals").select("code").order(name),
      db
        .from("conf_animals")
        .upsert({ farm_id: farmId, code: "Z" }, { onConflict: name }),
      db.from("conf_animals").insert({ farm_id: farmId, code: "Z", [name]: 1 }),
    ];
    for (const { status, error, data } of await Promise.all(attempts)) {
      expect(status).toBe(400);
      expect(error?.code).toMatch(/^(PGRST100|PGRST204|42703)$/);
      expect(data).toBeNull();
    }
  });

  it.each([
    `conf_animals; DROP TABLE conf_farms`,
    `conf_animals"`,
    `conf_animals--`,
    "pg_authid",
    "auth.users",
  ])("%s is not a table", async (table) => {
    const { status, error } = await db.from(table).select("*");
    expect(status).toBe(404);
    expect(error?.code).toBe("PGRST205");
  });

  it("refuses hostile function and argument names", async () => {
    for (const [fn, args] of [
      ["conf_farm_weight); DROP TABLE conf_animals;--", { p_farm_id: farmId }],
      ["conf_farm_weight", { "p_farm_id := null); --": farmId }],
    ] as const) {
      const { status, error } = await db.rpc(fn, args);
      expect(status).toBe(404);
      expect(error?.code).toBe("PGRST202");
    }
  });

  it("refuses a broken logic tree instead of guessing", async () => {
    const { status, error } = await db
      .from("conf_animals")
      .select("code")
      .or("code.eq.x),id.gt.(0");
    expect(status).toBe(400);
    expect(error?.code).toBe("PGRST100");
  });
});

it("leaves every row in place", async () => {
  expect(await rowCount()).toBe(HOSTILE.length);
});
