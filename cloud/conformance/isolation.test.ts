// Two users on the page's own tables: neither reads, changes or deletes the other's settings
// or feature switches, through any verb.
import type { SupabaseClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, expect, it } from "vitest";
import { client, signedIn, startCloud, type Cloud } from "./throwaway";

let cloud: Cloud;
let ana: { db: SupabaseClient; userId: string };
let ben: { db: SupabaseClient; userId: string };
const farm = "6f1c1d2e-0000-4000-8000-000000000001";

beforeAll(async () => {
  cloud = await startCloud();
  ana = await signedIn(cloud, "ana-iso@example.test");
  ben = await signedIn(cloud, "ben-iso@example.test");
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
        hacienda_id: farm,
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
      hacienda_id: farm,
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
      hacienda_id: farm,
      feature_code: "reproduction.fiv",
      enabled: false,
    });
  expect(dup.error?.code).toBe("23505");
  expect(dup.status).toBe(409);
});
