// Two accounts on one gateway: neither can read, change or delete the other's rows through any
// verb, filter, embedding or function.
import type { SupabaseClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startRestCloud } from "./rest-cloud";
import { client, signedIn, type Cloud } from "./throwaway";

interface Account {
  client: SupabaseClient;
  userId: string;
  farmId: string;
  animalId: number;
}

let cloud: Cloud;
let alice: Account;
let bob: Account;

async function account(email: string, code: string): Promise<Account> {
  const { db, userId } = await signedIn(cloud, email);
  const farm = await db
    .from("conf_farms")
    .insert({ name: `Finca ${code}` })
    .select("id")
    .single();
  expect(farm.error).toBeNull();
  const animal = await db
    .from("conf_animals")
    .insert({ farm_id: farm.data!.id, code, name: code, weight: 400 })
    .select("id")
    .single();
  expect(animal.error).toBeNull();
  return {
    client: db,
    userId,
    farmId: farm.data!.id,
    animalId: animal.data!.id,
  };
}

beforeAll(async () => {
  cloud = await startRestCloud();
  alice = await account("alice@example.test", "A-1");
  bob = await account("bob@example.test", "B-1");
}, 120_000);

afterAll(async () => {
  await cloud?.stop();
});

async function aliceRow() {
  const { data } = await alice.client
    .from("conf_animals")
    .select("code, name, weight")
    .eq("id", alice.animalId)
    .single();
  return data;
}

describe("another account's rows", () => {
  it("are invisible to every read shape", async () => {
    const b = bob.client;
    const reads = [
      b.from("conf_animals").select("code"),
      b.from("conf_animals").select("code").eq("id", alice.animalId),
      b
        .from("conf_animals")
        .select("code")
        .or(`id.eq.${alice.animalId},user_id.eq.${alice.userId}`),
      b.from("conf_farms").select("name, conf_animals(code)"),
      b
        .from("conf_animals")
        .select("code, farm:conf_farms!inner(name)")
        .eq("farm.id", alice.farmId),
      b
        .from("conf_farms")
        .select("id, conf_animals!inner(code)")
        .eq("conf_animals.code", "A-1"),
      b.rpc("conf_heavier_than", { p_min: 0 }).select("code"),
    ];
    const answers = await Promise.all(reads);
    for (const { error } of answers) expect(error).toBeNull();
    expect(answers.map((a) => a.data)).toEqual([
      [{ code: "B-1" }],
      [],
      [],
      [{ name: "Finca B-1", conf_animals: [{ code: "B-1" }] }],
      [],
      [],
      [{ code: "B-1" }],
    ]);
    const counted = await b
      .from("conf_animals")
      .select("*", { count: "exact", head: true });
    expect(counted.count).toBe(1);
    expect(
      (await b.rpc("conf_farm_weight", { p_farm_id: alice.farmId })).data,
    ).toBe(0);
  });

  it("cannot be changed, taken over or deleted", async () => {
    const b = bob.client;
    const update = await b
      .from("conf_animals")
      .update({ name: "robada" }, { count: "exact" })
      .eq("id", alice.animalId);
    expect(update.count).toBe(0);
    const remove = await b
      .from("conf_animals")
      .delete({ count: "exact" })
      .eq("user_id", alice.userId);
    expect(remove.count).toBe(0);
    await b.rpc("conf_rename", { p_id: alice.animalId, p_name: "robada" });
    const upsert = await b.from("conf_animals").upsert({
      id: alice.animalId,
      farm_id: bob.farmId,
      code: "X",
      name: "robada",
    });
    expect(upsert.error?.code).toBe("42501");
    expect(await aliceRow()).toEqual({ code: "A-1", name: "A-1", weight: 400 });
  });

  it("cannot be written in their name or into their farm", async () => {
    const asAlice = await bob.client
      .from("conf_animals")
      .insert({ farm_id: bob.farmId, code: "X-1", user_id: alice.userId });
    expect(asAlice).toMatchObject({ status: 403, error: { code: "42501" } });
    const intoHerFarm = await bob.client
      .from("conf_animals")
      .insert({ farm_id: alice.farmId, code: "X-2" });
    expect(intoHerFarm.error?.code).toBe("42501");
    const { count } = await alice.client
      .from("conf_animals")
      .select("*", { count: "exact", head: true });
    expect(count).toBe(1);
  });

  it("stay hidden from callers who are not signed in", async () => {
    const anon = client(cloud);
    expect((await anon.from("conf_animals").select("code")).data).toEqual([]);
    expect(
      (
        await anon
          .from("conf_farms")
          .update({ name: "x" }, { count: "exact" })
          .neq("name", "")
      ).count,
    ).toBe(0);
  });
});
