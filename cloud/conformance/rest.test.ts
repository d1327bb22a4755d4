// /rest/v1 through the unmodified client: every query shape the page relies on, with the
// service's error codes, against a throwaway gateway holding test-only tables.
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startRestCloud } from "./rest-cloud";
import { signedIn, type Cloud } from "./throwaway";

let cloud: Cloud;
let db: SupabaseClient;
let farmId = "";
let otherFarmId = "";

beforeAll(async () => {
  cloud = await startRestCloud();
  db = (await signedIn(cloud, "rest-queries@example.test")).db;
  const { data: farms, error } = await db
    .from("conf_farms")
    .insert([{ name: "La Esperanza" }, { name: "El Bosque" }])
    .select("id, name")
    .order("name");
  expect(error).toBeNull();
  [otherFarmId, farmId] = farms!.map((f) => f.id as string);
  const { data: mother } = await db
    .from("conf_animals")
    .insert({
      farm_id: farmId,
      code: "M-1",
      name: "Luna",
      weight: 450,
      tags: ["lechera"],
    })
    .select("id")
    .single();
  const rows = [
    {
      code: "C-1",
      name: "Sol",
      weight: 120,
      born: "2024-03-01",
      mother_id: mother!.id,
    },
    {
      code: "C-2",
      name: "Estrella 50%_off",
      weight: 130,
      born: null,
      mother_id: mother!.id,
    },
    {
      code: "C-3",
      name: "Lote (3), norte",
      weight: null,
      born: "2023-01-10",
      mother_id: null,
    },
    {
      code: "C-4",
      name: "Nube",
      weight: 300,
      born: "2022-05-05",
      mother_id: null,
    },
  ].map((r) => ({
    ...r,
    farm_id: farmId,
    tags: r.weight && r.weight > 200 ? ["engorde"] : [],
  }));
  expect((await db.from("conf_animals").insert(rows)).error).toBeNull();
  expect(
    (
      await db
        .from("conf_animals")
        .insert({ farm_id: otherFarmId, code: "B-1", name: "Bufalo" })
    ).error,
  ).toBeNull();
}, 120_000);

afterAll(async () => {
  await cloud?.stop();
});

async function codes(
  query: PromiseLike<{ data: unknown; error: unknown }>,
): Promise<string[]> {
  const { data, error } = await query;
  expect(error).toBeNull();
  return (data as { code: string }[]).map((r) => r.code);
}

describe("select", () => {
  it("reads columns, aliases and casts", async () => {
    const { data, error } = await db
      .from("conf_animals")
      .select("code, nombre:name, weight::text")
      .eq("code", "M-1");
    expect(error).toBeNull();
    expect(data).toEqual([{ code: "M-1", nombre: "Luna", weight: "450" }]);
  });

  it("embeds many-to-one and one-to-many relations", async () => {
    const { data, error } = await db
      .from("conf_animals")
      .select(
        "code, farm:conf_farms(name), mother:mother_id(code), calves:conf_animals!mother_id(code)",
      )
      .in("code", ["M-1", "C-1"])
      .order("code")
      .order("code", { referencedTable: "calves" });
    expect(error).toBeNull();
    expect(data).toEqual([
      {
        code: "C-1",
        farm: { name: "La Esperanza" },
        mother: { code: "M-1" },
        calves: [],
      },
      {
        code: "M-1",
        farm: { name: "La Esperanza" },
        mother: null,
        calves: [{ code: "C-1" }, { code: "C-2" }],
      },
    ]);
  });

  it("keeps only parents with a match under !inner and a filter on the embedded column", async () => {
    const { data, error } = await db
      .from("conf_farms")
      .select("name, conf_animals!inner(code)")
      .eq("conf_animals.code", "B-1");
    expect(error).toBeNull();
    expect(data).toEqual([
      { name: "El Bosque", conf_animals: [{ code: "B-1" }] },
    ]);
  });

  it("filters, limits and orders embedded rows by their own parameters", async () => {
    const { data } = await db
      .from("conf_farms")
      .select("name, conf_animals(code)")
      .eq("id", farmId)
      .gt("conf_animals.weight", 125)
      .order("code", { referencedTable: "conf_animals", ascending: false })
      .limit(2, { referencedTable: "conf_animals" });
    expect(data).toEqual([
      {
        name: "La Esperanza",
        conf_animals: [{ code: "M-1" }, { code: "C-4" }],
      },
    ]);
  });
});

describe("filters", () => {
  const all = () =>
    db.from("conf_animals").select("code").eq("farm_id", farmId).order("code");

  it.each([
    ["eq", () => all().eq("name", "Sol"), ["C-1"]],
    ["neq", () => all().neq("code", "M-1").lt("weight", 200), ["C-1", "C-2"]],
    [
      "gt/lte",
      () => all().gt("weight", 120).lte("weight", 300),
      ["C-2", "C-4"],
    ],
    [
      "gte/lt dates",
      () => all().gte("born", "2023-01-10").lt("born", "2024-03-01"),
      ["C-3"],
    ],
    ["like", () => all().like("name", "Lu%"), ["M-1"]],
    ["is null", () => all().is("weight", null), ["C-3"]],
    ["not is null", () => all().not("mother_id", "is", null), ["C-1", "C-2"]],
    ["in", () => all().in("code", ["C-1", "C-4", "nope"]), ["C-1", "C-4"]],
    ["not in", () => all().not("code", "in", "(C-1,C-2,C-3)"), ["C-4", "M-1"]],
    ["contains", () => all().contains("tags", ["lechera"]), ["M-1"]],
    [
      "contained by",
      () => all().containedBy("tags", ["engorde", "x"]).gt("weight", 0),
      ["C-1", "C-2", "C-4"],
    ],
  ])("%s", async (_name, query, expected) => {
    expect(await codes(query())).toEqual(expected);
  });

  it("matches ilike patterns with escaped % and _ literally", async () => {
    expect(await codes(all().ilike("name", "%50\\%\\_off%"))).toEqual(["C-2"]);
    expect(await codes(all().ilike("name", "%50\\%x%"))).toEqual([]);
    expect(await codes(all().ilike("name", "estrella%"))).toEqual(["C-2"]);
  });

  it("reads or/and trees with quoted values holding commas and parentheses", async () => {
    expect(
      await codes(all().or('name.eq."Lote (3), norte",code.eq.C-1')),
    ).toEqual(["C-1", "C-3"]);
    expect(
      await codes(
        all().or('and(weight.gt.100,weight.lt.125),name.ilike."%(3), n%"'),
      ),
    ).toEqual(["C-1", "C-3"]);
    expect(
      await codes(
        all().or(
          "code.eq.M-1,and(tags.cs.{engorde},not.or(name.eq.Sol,weight.lt.0))",
        ),
      ),
    ).toEqual(["C-4", "M-1"]);
  });

  it("takes an in-list of 500 ids", async () => {
    const ids = Array.from({ length: 500 }, (_, i) => i * 2 + 1);
    const { data, error } = await db
      .from("conf_numbers")
      .select("n")
      .in("n", ids)
      .order("n");
    expect(error).toBeNull();
    expect(data!.map((r) => r.n)).toEqual(ids);
  });
});

describe("paging and counts", () => {
  it("orders by several keys with nulls first or last", async () => {
    const { data } = await db
      .from("conf_animals")
      .select("code")
      .eq("farm_id", farmId)
      .order("weight", { ascending: false, nullsFirst: true })
      .order("code");
    expect(data!.map((r) => r.code)).toEqual([
      "C-3",
      "M-1",
      "C-4",
      "C-2",
      "C-1",
    ]);
  });

  it("answers a range of 20,000 rows", async () => {
    const { data, error } = await db
      .from("conf_numbers")
      .select("n")
      .order("n")
      .range(2000, 21999);
    expect(error).toBeNull();
    expect(data).toHaveLength(20_000);
    expect(data![0].n).toBe(2001);
    expect(data![19_999].n).toBe(22_000);
  });

  it("counts exactly with HEAD and with a limited page", async () => {
    const head = await db
      .from("conf_numbers")
      .select("*", { count: "exact", head: true })
      .eq("even", true);
    expect(head.error).toBeNull();
    expect(head.count).toBe(12_500);
    expect(head.data).toBeNull();
    const page = await db
      .from("conf_numbers")
      .select("n", { count: "exact" })
      .lte("n", 10)
      .limit(3);
    expect(page.count).toBe(10);
    expect(page.data).toHaveLength(3);
  });
});

describe("writes", () => {
  it("upserts on a conflict target, merging or ignoring duplicates", async () => {
    const merged = await db
      .from("conf_animals")
      .upsert(
        { farm_id: farmId, code: "U-1", name: "Primera" },
        { onConflict: "user_id,code" },
      )
      .select("name");
    expect(merged.error).toBeNull();
    const again = await db
      .from("conf_animals")
      .upsert([{ farm_id: farmId, code: "U-1", name: "Segunda" }], {
        onConflict: "user_id,code",
      })
      .select("code, name, status");
    expect(again.data).toEqual([
      { code: "U-1", name: "Segunda", status: "activo" },
    ]);
    const ignored = await db
      .from("conf_animals")
      .upsert(
        { farm_id: farmId, code: "U-1", name: "Tercera" },
        { onConflict: "user_id,code", ignoreDuplicates: true },
      );
    expect(ignored.error).toBeNull();
    const { data } = await db
      .from("conf_animals")
      .select("name")
      .eq("code", "U-1")
      .single();
    expect(data).toEqual({ name: "Segunda" });
  });

  it("fills absent keys with column defaults when asked to", async () => {
    const { data, error } = await db
      .from("conf_animals")
      .insert(
        [
          { farm_id: farmId, code: "D-1", status: "vendido" },
          { farm_id: farmId, code: "D-2" },
        ],
        { defaultToNull: false },
      )
      .select("code, status");
    expect(error).toBeNull();
    expect(data).toEqual([
      { code: "D-1", status: "vendido" },
      { code: "D-2", status: "activo" },
    ]);
  });

  it("updates and deletes with filters, returning rows and counts", async () => {
    const updated = await db
      .from("conf_animals")
      .update({ status: "baja" }, { count: "exact" })
      .in("code", ["D-1", "D-2"]);
    expect(updated.error).toBeNull();
    expect(updated.count).toBe(2);
    const deleted = await db
      .from("conf_animals")
      .delete()
      .eq("status", "baja")
      .select("code")
      .order("code");
    expect(deleted.data).toEqual([{ code: "D-1" }, { code: "D-2" }]);
  });

  it("answers a unique violation with 23505 and status 409", async () => {
    const { error, status } = await db
      .from("conf_farms")
      .insert({ name: "La Esperanza" });
    expect(status).toBe(409);
    expect(error?.code).toBe("23505");
  });
});

describe("single objects", () => {
  it("answers one row as an object and refuses zero or two with PGRST116", async () => {
    const one = await db
      .from("conf_animals")
      .select("code")
      .eq("code", "M-1")
      .single();
    expect(one.data).toEqual({ code: "M-1" });
    for (const query of [
      db.from("conf_animals").select("code").eq("code", "none").single(),
      db
        .from("conf_animals")
        .select("code")
        .in("code", ["C-1", "C-2"])
        .single(),
    ]) {
      const { data, error, status } = await query;
      expect(status).toBe(406);
      expect(error?.code).toBe("PGRST116");
      expect(data).toBeNull();
    }
    const maybe = await db
      .from("conf_animals")
      .select("code")
      .eq("code", "none")
      .maybeSingle();
    expect(maybe).toMatchObject({ data: null, error: null });
  });
});

describe("functions", () => {
  it("calls with named arguments: scalar, set-returning, overloads and arrays", async () => {
    const total = await db.rpc("conf_farm_weight", { p_farm_id: farmId });
    expect(total).toMatchObject({ data: 1000, error: null });
    const heavy = await db
      .rpc("conf_heavier_than", { p_min: 200 })
      .select("code")
      .order("code");
    expect(heavy.data).toEqual([{ code: "C-4" }, { code: "M-1" }]);
    expect((await db.rpc("conf_describe", { p_code: "x" })).data).toBe(
      "by code x",
    );
    expect((await db.rpc("conf_describe", { p_id: 7 })).data).toBe("by id 7");
    expect(
      (await db.rpc("conf_count_tags", { p_tags: ["a", "b", "c"] })).data,
    ).toBe(3);
    const byGet = await db.rpc(
      "conf_count_tags",
      { p_tags: ["a", "b"] },
      { get: true },
    );
    expect(byGet.data).toBe(2);
  });

  it("calls a void function and answers no data", async () => {
    const { data, error } = await db.rpc("conf_rename", {
      p_id: -1,
      p_name: "x",
    });
    expect(error).toBeNull();
    expect(data).toBeNull();
  });
});

describe("errors", () => {
  it("names an unknown function with PGRST202 and the service text", async () => {
    const { error, status } = await db.rpc("conf_missing", { b: 1, a: 2 });
    expect(status).toBe(404);
    expect(error).toMatchObject({
      code: "PGRST202",
      message:
        "Could not find the function public.conf_missing(a, b) in the schema cache",
    });
    const wrongArgs = await db.rpc("conf_farm_weight", { p_farm: farmId });
    expect(wrongArgs.error?.code).toBe("PGRST202");
  });

  it("names an unknown table with PGRST205", async () => {
    const { error, status } = await db.from("conf_nothing").select("*");
    expect(status).toBe(404);
    expect(error).toMatchObject({
      code: "PGRST205",
      message:
        "Could not find the table 'public.conf_nothing' in the schema cache",
    });
  });

  it.each([
    [
      "an unknown column",
      () => db.from("conf_animals").select("secret"),
      400,
      "42703",
    ],
    [
      "a malformed select",
      () => db.from("conf_animals").select("code,farm(name"),
      400,
      "PGRST100",
    ],
    [
      "an unknown operator",
      () => db.from("conf_animals").select("code").filter("code", "xx", 1),
      400,
      "PGRST100",
    ],
    [
      "a malformed or",
      () => db.from("conf_animals").select("code").or("code.eq.(x"),
      400,
      "PGRST100",
    ],
    [
      "an unknown relation",
      () => db.from("conf_animals").select("code, conf_numbers(n)"),
      400,
      "PGRST200",
    ],
    [
      "a value of the wrong type",
      () => db.from("conf_animals").select("code").eq("weight", "heavy"),
      400,
      "22P02",
    ],
  ])("refuses %s", async (_name, query, status, code) => {
    const result = await query();
    expect(result.status).toBe(status);
    expect(result.error?.code).toBe(code);
    expect(result.data).toBeNull();
  });

  it("refuses a forged token with 401 and no data", async () => {
    const forged = createClient(cloud.url, cloud.anonKey, {
      auth: { persistSession: false, autoRefreshToken: false },
      global: { headers: { Authorization: `Bearer ${forgedToken()}` } },
    });
    const { data, status } = await forged.from("conf_animals").select("code");
    expect(status).toBe(401);
    expect(data).toBeNull();
  });
});

function forgedToken(): string {
  const part = (o: object) =>
    Buffer.from(JSON.stringify(o)).toString("base64url");
  const claims = {
    sub: "00000000-0000-0000-0000-000000000000",
    role: "service_role",
    exp: 4e9,
  };
  return `${part({ alg: "HS256", typ: "JWT" })}.${part(claims)}.${Buffer.from("x".repeat(32)).toString("base64url")}`;
}
