// The farm row rule through the gateway and the page's client: a table ruled by
// public.apply_farm_row_rule answers every request as a table with the hand-written policies.
import { execFileSync } from "node:child_process";
import { createClient } from "@supabase/supabase-js";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

const fixtures = fileURLToPath(
  new URL("./farm-rule-fixtures", import.meta.url),
);

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const farms = { casa: "", lejos: "", suya: "" };

beforeAll(async () => {
  cloud = await startFarmCloud(["--extra-migrations", fixtures]);
  if (!cloud) return;
  [ana, beto] = await Promise.all([
    newFarmUser(cloud, "ana"),
    newFarmUser(cloud, "beto"),
  ]);
  farms.casa = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "Casa" }),
  );
  farms.lejos = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "Lejos" }),
  );
  farms.suya = await must(
    beto.client.rpc("create_hacienda_with_check", { p_nombre: "Suya" }),
  );
}, 120_000);
afterAll(async () => cloud?.stop());

const notes = async (user: FarmUser, table: string) =>
  (
    (await must(user.client.from(table).select("note").order("note"))) as {
      note: string;
    }[]
  ).map((r) => r.note);

describe.skipIf(!cloudBinary())("the farm row rule", () => {
  it.each(["probe_ruled", "probe_by_hand", "probe_declared"])(
    "%s: own rows only, never into another farm, none of a trashed farm",
    async (table) => {
      const row = (
        user: FarmUser,
        userId: string,
        farm: string | null,
        note: string,
      ) =>
        user.client
          .from(table)
          .insert({ user_id: userId, hacienda_id: farm, note });
      await must(row(ana, ana.userId, farms.casa, "casa"));
      await must(row(ana, ana.userId, farms.lejos, "lejos"));
      await must(row(ana, ana.userId, null, "sin finca"));
      await must(row(beto, beto.userId, farms.suya, "suya"));

      expect(await notes(ana, table)).toEqual(["casa", "lejos", "sin finca"]);
      expect(await notes(beto, table)).toEqual(["suya"]);
      expect(
        await must(
          beto.client.from(table).select("id").eq("user_id", ana.userId),
        ),
      ).toEqual([]);

      // Another user's id or farm is refused; her rows cannot be reached to change or delete.
      expect((await row(beto, ana.userId, farms.suya, "x")).error?.code).toBe(
        "42501",
      );
      expect((await row(beto, beto.userId, farms.casa, "x")).error?.code).toBe(
        "42501",
      );
      const moved = await beto.client
        .from(table)
        .update({ hacienda_id: farms.casa })
        .eq("note", "suya");
      expect(moved.error?.code).toBe("42501");
      expect(
        await must(
          beto.client
            .from(table)
            .update({ note: "z" })
            .eq("user_id", ana.userId)
            .select(),
        ),
      ).toEqual([]);
      expect(
        await must(
          beto.client.from(table).delete().eq("user_id", ana.userId).select(),
        ),
      ).toEqual([]);
      expect(await notes(ana, table)).toEqual(["casa", "lejos", "sin finca"]);
      expect(await notes(beto, table)).toEqual(["suya"]);

      // A farm in the trash hides its rows through the rule alone, and brings them back on restore.
      await must(
        ana.client.rpc("delete_hacienda_cascade", {
          p_hacienda_id: farms.lejos,
        }),
      );
      expect(await notes(ana, table)).toEqual(["casa", "sin finca"]);
      expect((await row(ana, ana.userId, farms.lejos, "x")).error?.code).toBe(
        "42501",
      );
      await must(
        ana.client.rpc("restore_hacienda_cascade_v2", {
          p_hacienda_id: farms.lejos,
        }),
      );
      expect(await notes(ana, table)).toEqual(["casa", "lejos", "sin finca"]);
    },
  );

  it("a table declared in one call keeps its owner, creation time and profile stamp", async () => {
    const [made] = (await must(
      ana.client
        .from("probe_declared")
        .insert({
          hacienda_id: farms.casa,
          note: "primera",
          created_by_profile_id: ana.userId,
        })
        .select(),
    )) as {
      id: string;
      created_at: string;
      updated_at: string;
      created_by_profile_id: string | null;
    }[];
    // The stamp comes from the server's record of the unlocked profile, never from the request.
    expect(made.created_by_profile_id).toBeNull();

    const [changed] = (await must(
      ana.client
        .from("probe_declared")
        .update({
          note: "segunda",
          created_at: "2001-01-01T00:00:00Z",
          created_by_profile_id: ana.userId,
        })
        .eq("id", made.id)
        .select(),
    )) as (typeof made)[];
    expect(changed.created_at).toBe(made.created_at);
    expect(changed.created_by_profile_id).toBeNull();
    expect(Date.parse(changed.updated_at)).toBeGreaterThanOrEqual(
      Date.parse(made.updated_at),
    );

    const anon = createClient(cloud!.url, cloud!.key, {
      auth: { persistSession: false },
    });
    expect((await anon.from("probe_declared").select("id")).error?.code).toBe(
      "42501",
    );
  });

  it("a farm table added later is counted, hidden, restored and purged with its farm", async () => {
    const farm = await must(
      ana.client.rpc("create_hacienda_with_check", { p_nombre: "Sonda" }),
    );
    await must(
      ana.client
        .from("probe_declared")
        .insert([1, 2, 3].map((n) => ({ hacienda_id: farm, note: `s${n}` }))),
    );
    const preview = (await must(
      ana.client.rpc("hacienda_delete_preview", { p_hacienda_id: farm }),
    )) as Record<string, number>;
    expect(preview).toEqual({ probe_declared: 3 });

    const sonda = () =>
      ana.client.from("probe_declared").select("note").eq("hacienda_id", farm);
    await must(
      ana.client.rpc("delete_hacienda_cascade", { p_hacienda_id: farm }),
    );
    expect(await must(sonda())).toEqual([]);
    await must(
      ana.client.rpc("restore_hacienda_cascade_v2", { p_hacienda_id: farm }),
    );
    expect(await must(sonda())).toHaveLength(3);

    await must(
      ana.client.rpc("delete_hacienda_cascade", { p_hacienda_id: farm }),
    );
    await must(
      ana.client.rpc("purge_hacienda_cascade", { p_hacienda_id: farm }),
    );
    const left = execFileSync(
      "psql",
      [
        "-X",
        "-q",
        "-t",
        "-A",
        cloud!.db!,
        "-c",
        `select count(*) from public.probe_declared where hacienda_id = '${farm}'`,
      ],
      { encoding: "utf8" },
    ).trim();
    expect(left).toBe("0");
  });
});
