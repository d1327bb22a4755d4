// The farm trash through the page's client: the shapes the farm context reads (another
// account's refusals: farmCore.isolation.test.ts).
import { execFileSync } from "node:child_process";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  startWithTwoFarmers,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let home = "";
let away = "";

beforeAll(async () => {
  const started = await startWithTwoFarmers();
  if (!started) return;
  ({ cloud, ana } = started);
  home = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "Casa" }),
  );
  away = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "Lejos" }),
  );
  await must(
    ana.client.from("animals").insert([
      { user_id: ana.userId, hacienda_id: away, code: "L-1" },
      { user_id: ana.userId, hacienda_id: away, code: "L-2" },
    ]),
  );
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())("the farm trash", () => {
  it("previews, trashes, lists and restores a farm with its animals", async () => {
    expect(
      await must(
        ana.client.rpc("hacienda_delete_preview", { p_hacienda_id: away }),
      ),
    ).toEqual({
      animals: 2,
    });
    await must(
      ana.client.rpc("delete_hacienda_cascade", { p_hacienda_id: away }),
    );
    const farms = await must(
      ana.client.from("haciendas").select("id").is("deleted_at", null),
    );
    expect(farms).toEqual([{ id: home }]);
    expect(await must(ana.client.from("animals").select("code"))).toEqual([]);
    const trash = await must(ana.client.rpc("list_hacienda_trash"));
    expect(trash).toEqual([
      {
        hacienda_id: away,
        nombre: "Lejos",
        deleted_at: expect.any(String),
        row_count: 2,
        days_remaining: 30,
      },
    ]);
    expect(
      await must(
        ana.client.rpc("restore_hacienda_cascade_v2", { p_hacienda_id: away }),
      ),
    ).toMatchObject({
      success: true,
    });
    expect(
      (await must(ana.client.from("animals").select("code").order("code"))).map(
        (a) => a.code,
      ),
    ).toEqual(["L-1", "L-2"]);
  });

  it("purges only from the trash, and then for good", async () => {
    const { error } = await ana.client.rpc("purge_hacienda_cascade", {
      p_hacienda_id: away,
    });
    expect(error?.code).toBe("23514");
    await must(
      ana.client.rpc("delete_hacienda_cascade", { p_hacienda_id: away }),
    );
    await must(
      ana.client.rpc("purge_hacienda_cascade", { p_hacienda_id: away }),
    );
    expect(await must(ana.client.rpc("list_hacienda_trash"))).toEqual([]);
    const again = await ana.client.rpc("restore_hacienda_cascade_v2", {
      p_hacienda_id: away,
    });
    expect(again.error?.code).toBe("42501");
  });

  it("refuses a restore that would put two live animals under one code, and names the codes", async () => {
    const farm = await must(
      ana.client.rpc("create_hacienda_with_check", { p_nombre: "Vega" }),
    );
    await must(
      ana.client
        .from("animals")
        .insert({ user_id: ana.userId, hacienda_id: farm, code: "V-9" }),
    );
    await must(
      ana.client.rpc("delete_hacienda_cascade", { p_hacienda_id: farm }),
    );
    // While the farm is in the trash its code is free, and another farm takes it.
    const [taken] = await must(
      ana.client
        .from("animals")
        .insert({ user_id: ana.userId, hacienda_id: home, code: "V-9" })
        .select("id"),
    );

    const refused = await must(
      ana.client.rpc("restore_hacienda_cascade_v2", { p_hacienda_id: farm }),
    );
    expect(refused).toMatchObject({
      success: false,
      message: expect.stringContaining("V-9"),
    });
    const inTrash = (await must(ana.client.rpc("list_hacienda_trash"))) as {
      hacienda_id: string;
    }[];
    expect(inTrash.map((t) => t.hacienda_id)).toContain(farm);

    await must(
      ana.client
        .from("animals")
        .update({ deleted_at: new Date().toISOString() })
        .eq("id", taken.id),
    );
    expect(
      await must(
        ana.client.rpc("restore_hacienda_cascade_v2", { p_hacienda_id: farm }),
      ),
    ).toMatchObject({
      success: true,
    });
    expect(
      await must(
        ana.client.from("animals").select("code").eq("hacienda_id", farm),
      ),
    ).toEqual([{ code: "V-9" }]);
  });

  it("a purge keeps the calves of other farms, without their mother", async () => {
    const farm = await must(
      ana.client.rpc("create_hacienda_with_check", { p_nombre: "Monte" }),
    );
    const [mother] = await must(
      ana.client
        .from("animals")
        .insert({ user_id: ana.userId, hacienda_id: farm, code: "M-1" })
        .select("id"),
    );
    const [calf] = await must(
      ana.client
        .from("animals")
        .insert({
          user_id: ana.userId,
          hacienda_id: home,
          code: "C-1",
          mother_animal_id: mother.id,
        })
        .select("id"),
    );
    await must(
      ana.client.rpc("delete_hacienda_cascade", { p_hacienda_id: farm }),
    );
    await must(
      ana.client.rpc("purge_hacienda_cascade", { p_hacienda_id: farm }),
    );
    expect(
      await must(
        ana.client
          .from("animals")
          .select("id, mother_animal_id")
          .eq("code", "C-1"),
      ),
    ).toEqual([{ id: calf.id, mother_animal_id: null }]);
  });

  it("the server removes farms whose 30 days have passed; a user may not call that job", async () => {
    const farm = await must(
      ana.client.rpc("create_hacienda_with_check", { p_nombre: "Viejo" }),
    );
    await must(
      ana.client
        .from("animals")
        .insert({ user_id: ana.userId, hacienda_id: farm, code: "O-1" }),
    );
    await must(
      ana.client.rpc("delete_hacienda_cascade", { p_hacienda_id: farm }),
    );
    expect((await ana.client.rpc("purge_expired_haciendas")).error?.code).toBe(
      "42501",
    );

    const psql = (sql: string) =>
      execFileSync(
        "psql",
        [
          "-X",
          "-q",
          "-t",
          "-A",
          "-v",
          "ON_ERROR_STOP=1",
          cloud!.db!,
          "-c",
          sql,
        ],
        {
          encoding: "utf8",
        },
      ).trim();
    psql(
      `update public.animals set deleted_at = deleted_at - interval '31 days' where hacienda_id = '${farm}';` +
        `update public.haciendas set deleted_at = deleted_at - interval '31 days' where id = '${farm}'`,
    );
    expect(psql("select public.purge_expired_haciendas()")).toBe("1");
    expect(
      psql(`select count(*) from public.animals where hacienda_id = '${farm}'`),
    ).toBe("0");
    expect(
      psql(`select count(*) from public.haciendas where id = '${farm}'`),
    ).toBe("0");
  });

  it("keeps a logo only as an image of at most 2 MB inside the farm row", async () => {
    const logo = (bytes: number, type = "image/png") =>
      `data:${type};base64,${Buffer.alloc(bytes, 7).toString("base64")}`;
    const save = (logo_url: string | null) =>
      ana.client.from("haciendas").update({ logo_url }).eq("id", home);
    await must(save(logo(2_097_152)));
    await must(save(logo(10, "image/svg+xml")));
    await must(save(null));
    for (const bad of [
      logo(2_097_153),
      logo(10, "application/pdf"),
      "https://example.com/logo.png",
      "data:image/png;base64,@@@",
      "",
    ]) {
      expect((await save(bad)).error?.code, bad.slice(0, 40)).toBe("23514");
    }
  });
});
