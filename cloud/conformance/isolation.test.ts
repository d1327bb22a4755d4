// Two users on the page's own tables: neither reads, changes or deletes the other's settings
// or feature switches, through any verb.
import type { SupabaseClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, expect, it } from "vitest";
import { client, signedIn, startCloud, type Cloud } from "./throwaway";

let cloud: Cloud;
type Who = { db: SupabaseClient; userId: string; farm: string };
let ana: Who;
let ben: Who;

beforeAll(async () => {
  cloud = await startCloud();
  const withFarm = async (email: string): Promise<Who> => {
    const who = await signedIn(cloud, email);
    const { data, error } = await who.db
      .from("haciendas")
      .insert({ nombre: "Finca" })
      .select("id")
      .single();
    expect(error).toBeNull();
    return { ...who, farm: data!.id as string };
  };
  ana = await withFarm("ana-iso@example.test");
  ben = await withFarm("ben-iso@example.test");
  for (const who of [ana, ben]) {
    const s = await who.db
      .from("user_settings")
      .upsert(
        { hacienda_nombre: `Finca de ${who.userId}` },
        { onConflict: "user_id" },
      );
    expect(s.error).toBeNull();
    const f = await who.db
      .from("module_feature_flags")
      .insert({
        hacienda_id: who.farm,
        feature_code: "reproduction.fiv",
        enabled: true,
      });
    expect(f.error).toBeNull();
  }
});
afterAll(() => cloud.stop());

it("reads only the caller's settings row, without naming the user", async () => {
  const { data, error } = await ana.db
    .from("user_settings")
    .select("*")
    .single();
  expect(error).toBeNull();
  expect(data.user_id).toBe(ana.userId);
  const filtered = await ana.db
    .from("user_settings")
    .select("*")
    .eq("user_id", ben.userId);
  expect(filtered.data).toEqual([]);
  const none = await client(cloud).from("user_settings").select("*");
  expect(none.data).toEqual([]);
});

it("cannot change, take over or delete the other's rows", async () => {
  const update = await ana.db
    .from("user_settings")
    .update({ hacienda_nombre: "tomada" })
    .eq("user_id", ben.userId)
    .select();
  expect(update.data).toEqual([]);
  const takeover = await ana.db
    .from("user_settings")
    .upsert(
      { user_id: ben.userId, hacienda_nombre: "tomada" },
      { onConflict: "user_id" },
    );
  expect(takeover.error?.code).toBe("42501");
  const inserted = await ana.db
    .from("module_feature_flags")
    .insert({
      user_id: ben.userId,
      hacienda_id: ben.farm,
      feature_code: "x",
      enabled: true,
    });
  expect(inserted.error?.code).toBe("42501");
  const deleted = await ana.db
    .from("module_feature_flags")
    .delete()
    .neq("feature_code", "")
    .select();
  expect(deleted.data).toHaveLength(1);

  const theirs = await ben.db
    .from("user_settings")
    .select("hacienda_nombre")
    .single();
  expect(theirs.data?.hacienda_nombre).toBe(`Finca de ${ben.userId}`);
  const flags = await ben.db
    .from("module_feature_flags")
    .select("feature_code, enabled");
  expect(flags.data).toEqual([
    { feature_code: "reproduction.fiv", enabled: true },
  ]);
});

it("writes a second switch for the same farm and code as a unique violation", async () => {
  const dup = await ben.db
    .from("module_feature_flags")
    .insert({
      hacienda_id: ben.farm,
      feature_code: "reproduction.fiv",
      enabled: false,
    });
  expect(dup.error?.code).toBe("23505");
  expect(dup.status).toBe(409);
});

it("refuses a switch for another account's farm or for a farm that does not exist", async () => {
  const unknownFarm = "6f1c1d2e-0000-4000-8000-000000000001";
  for (const farm of [ben.farm, unknownFarm]) {
    const inserted = await ana.db
      .from("module_feature_flags")
      .insert({ hacienda_id: farm, feature_code: "milk.extra", enabled: true });
    expect(inserted.error?.code).toBe("42501");
    const upserted = await ana.db
      .from("module_feature_flags")
      .upsert(
        {
          user_id: ana.userId,
          hacienda_id: farm,
          feature_code: "reproduction.fiv",
          enabled: true,
        },
        { onConflict: "user_id,hacienda_id,feature_code" },
      );
    expect(upserted.error?.code).toBe("42501");
  }
  // Moving her own switch onto his farm is refused too.
  const own = await ana.db
    .from("module_feature_flags")
    .insert({ hacienda_id: ana.farm, feature_code: "milk.own", enabled: true });
  expect(own.error).toBeNull();
  const moved = await ana.db
    .from("module_feature_flags")
    .update({ hacienda_id: ben.farm })
    .eq("hacienda_id", ana.farm)
    .select();
  expect(moved.error?.code).toBe("42501");
  const mine = await ana.db
    .from("module_feature_flags")
    .select("hacienda_id, feature_code");
  expect(mine.data).toEqual([{ hacienda_id: ana.farm, feature_code: "milk.own" }]);
});
