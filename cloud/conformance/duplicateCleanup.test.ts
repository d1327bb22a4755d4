// @vitest-environment jsdom
// The page's duplicate clean-up, unchanged, against a real local cloud: what it keeps, what it
// deletes, in how many requests, and that it never reaches another farm.
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

vi.mock("../../web/core/supabase", () => ({ supabase: null }));

import {
  CLEANUP_TABLES,
  NO_ACTIVE_FARM,
  cleanupAllDuplicates,
  removeDuplicates,
  type CleanupDeps,
} from "../../web/data/cleanup/cleanupService";

interface Logged {
  client: SupabaseClient;
  /** "METHOD table ids" of every table request. */
  log: { method: string; table: string; ids: number; select?: string }[];
  /** Makes the n-th DELETE of a table fail as the server would. */
  failDelete: { table: string; nth: number } | null;
}

/** A client on the user's session that logs its table requests and can fail a delete. */
async function loggedClient(cloud: FarmCloud, user: FarmUser): Promise<Logged> {
  const { data } = await user.client.auth.getSession();
  const logged: Logged = {
    client: null as unknown as SupabaseClient,
    log: [],
    failDelete: null,
  };
  const deletes = new Map<string, number>();
  logged.client = createClient(cloud.url, cloud.key, {
    auth: {
      persistSession: false,
      autoRefreshToken: false,
      detectSessionInUrl: false,
    },
    global: {
      fetch: async (input, init) => {
        const url = new URL(
          typeof input === "string"
            ? input
            : input instanceof URL
              ? input.href
              : input.url,
        );
        const method = init?.method ?? "GET";
        const table = url.pathname.split("/rest/v1/")[1] ?? "";
        if (table) {
          // A delete names its ids in the address; a function call in its body.
          const ids =
            url.searchParams
              .get("id")
              ?.match(/^in\.\((.*)\)$/)?.[1]
              .split(",").length ??
            (table.startsWith("rpc/") && typeof init?.body === "string"
              ? ((JSON.parse(init.body) as { p_ids?: unknown[] }).p_ids
                  ?.length ?? 0)
              : 0);
          logged.log.push({
            method,
            table,
            ids,
            ...(method === "GET"
              ? { select: url.searchParams.get("select") ?? "" }
              : {}),
          });
          if (method === "DELETE") {
            const n = (deletes.get(table) ?? 0) + 1;
            deletes.set(table, n);
            if (
              logged.failDelete?.table === table &&
              logged.failDelete.nth === n
            ) {
              return new Response(
                JSON.stringify({
                  code: "XX000",
                  message: "fallo forzado al borrar",
                }),
                {
                  status: 500,
                  headers: { "Content-Type": "application/json" },
                },
              );
            }
          }
        }
        return fetch(input, init);
      },
    },
  });
  await logged.client.auth.setSession({
    access_token: data.session!.access_token,
    refresh_token: data.session!.refresh_token,
  });
  return logged;
}

const depsFor = (
  logged: Logged,
  userId: string,
  farm: string | null,
): CleanupDeps => ({
  client: logged.client,
  context: async () => ({ userId, haciendaId: farm }),
});

/** Cleans one table of a farm through a client that logs its requests. */
async function cleanLogged(
  cloud: FarmCloud,
  user: FarmUser,
  table: string,
  farm: string,
) {
  const logged = await loggedClient(cloud, user);
  const { keys } = CLEANUP_TABLES.find((t) => t.table === table)!;
  const result = await removeDuplicates(
    table,
    keys,
    "id",
    depsFor(logged, user.userId, farm),
  );
  return { logged, result };
}

async function insertMany(
  user: FarmUser,
  table: string,
  rows: Record<string, unknown>[],
) {
  for (let i = 0; i < rows.length; i += 500)
    await must(user.client.from(table).insert(rows.slice(i, i + 500)));
}

async function count(
  user: FarmUser,
  table: string,
  farm: string,
): Promise<number> {
  const { count: n, error } = await user.client
    .from(table)
    .select("id", { count: "exact", head: true })
    .eq("hacienda_id", farm);
  if (error) throw new Error(JSON.stringify(error));
  return n ?? 0;
}

const sale = (farm: string, over: Record<string, unknown> = {}) => ({
  hacienda_id: farm,
  fecha_inicio: "2025-03-01",
  fecha_cierre: "2025-03-07",
  litros: 100,
  tipo: "Vaca",
  precio_cop: 1000,
  precio_usd: 0.5,
  ...over,
});
const treatment = (farm: string, i: number) => ({
  hacienda_id: farm,
  fecha_aplicacion: "2025-02-01",
  lote: `L${i}`,
  tipo: "Vacuna",
  medicamento: "Aftosa",
  dias_reaplicacion: 180,
});

let cloud: FarmCloud | null = null;
let ana: FarmUser;

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud();
  if (cloud) ana = await newFarmUser(cloud, "ana");
}, 120_000);
afterAll(async () => cloud?.stop());

const newFarm = (user: FarmUser, name: string) =>
  must(
    user.client.rpc("create_hacienda_with_check", { p_nombre: name }),
  ) as Promise<string>;

describe.skipIf(!cloudBinary())(
  "the duplicate clean-up against the local cloud",
  () => {
    it.each([
      ["an empty table", [] as Record<string, unknown>[], 0, []],
      [
        "three copies keep one",
        [{}, { precio_cop: 2000, tasa_bcv: 40 }, { precio_cop: 3 }],
        2,
        [],
      ],
      ["different dollar prices stay", [{}, { precio_usd: 0.6 }], 0, []],
      [
        "250 duplicates go in 100, 100, 50",
        Array.from({ length: 251 }, () => ({})),
        250,
        [100, 100, 50],
      ],
    ])("sales: %s", async (_name, overs, removed, batches) => {
      const farm = await newFarm(ana, `Ventas ${_name}`);
      await insertMany(
        ana,
        "sales",
        overs.map((o) => sale(farm, o)),
      );
      const firstId = overs.length
        ? (
            await must(
              ana.client
                .from("sales")
                .select("id")
                .eq("hacienda_id", farm)
                .order("id")
                .limit(1),
            )
          )[0].id
        : null;
      const { logged, result } = await cleanLogged(cloud!, ana, "sales", farm);
      expect(result).toEqual({
        table: "sales",
        initial: overs.length,
        removed,
        remaining: overs.length - removed,
      });
      const deletes = logged.log
        .filter((r) => r.method === "DELETE")
        .map((r) => r.ids);
      expect(deletes).toEqual(
        batches.length ? batches : removed ? [removed] : [],
      );
      expect(await count(ana, "sales", farm)).toBe(overs.length - removed);
      if (firstId) {
        const left = await must(
          ana.client.from("sales").select("id").eq("hacienda_id", farm),
        );
        expect(left.map((r: { id: string }) => r.id)).toContain(firstId);
      }
    });

    it("a null and an empty text are one key; two employees without a document are duplicates", async () => {
      const farm = await newFarm(ana, "Nulos");
      await insertMany(ana, "personnel", [
        { hacienda_id: farm, nombre: "Luis", documento: null },
        { hacienda_id: farm, nombre: "Luis", documento: "" },
        { hacienda_id: farm, nombre: "Ana", documento: null },
        { hacienda_id: farm, nombre: "Ana", documento: null },
        { hacienda_id: farm, nombre: "Ana", documento: "V-1" },
      ]);
      const logged = await loggedClient(cloud!, ana);
      const results = await cleanupAllDuplicates(
        depsFor(logged, ana.userId, farm),
      );
      expect(results.map((r) => [r.table, r.removed])).toEqual([
        ["sales", 0],
        ["treatments", 0],
        ["births", 0],
        ["inventory_movements", 0],
        ["personnel", 2],
        ["payroll_payments", 0],
      ]);
    });

    it("leaves another farm's copies alone, and without an active farm reads nothing", async () => {
      const mine = await newFarm(ana, "Mía");
      const other = await newFarm(ana, "Otra");
      await insertMany(ana, "sales", [
        sale(mine),
        sale(mine),
        sale(other),
        sale(other),
      ]);
      const logged = await loggedClient(cloud!, ana);
      const [sales] = await cleanupAllDuplicates(
        depsFor(logged, ana.userId, mine),
      );
      expect(sales.removed).toBe(1);
      expect(await count(ana, "sales", other)).toBe(2);

      logged.log.length = 0;
      await expect(
        cleanupAllDuplicates(depsFor(logged, ana.userId, null)),
      ).rejects.toThrow(NO_ACTIVE_FARM);
      expect(logged.log).toEqual([]);
      expect(await count(ana, "sales", other)).toBe(2);
    });

    it("births: copies go through their checked function in batches, the calves and the herd ledger stay, another farm is untouched", async () => {
      const mine = await newFarm(ana, "Partos");
      const other = await newFarm(ana, "Partos otra");
      const [calf] = await must(
        ana.client
          .from("animals")
          .insert({ hacienda_id: mine, code: "CRIA-1" })
          .select("id"),
      );
      const birth = { date: "2025-01-05", sex: "hembra", mother_id: "M-1" };
      await must(
        ana.client.rpc("insert_demo_births", {
          p_hacienda_id: mine,
          p_rows: [
            { ...birth, child_animal_id: calf.id },
            ...Array.from({ length: 101 }, () => birth),
            { ...birth, sex: "macho" },
          ],
        }),
      );
      await must(
        ana.client.rpc("insert_demo_births", {
          p_hacienda_id: other,
          p_rows: [birth, birth],
        }),
      );
      // Two copies carry the calf's ledger movement; at most one of them is kept.
      const withMovement = await must(
        ana.client.from("births").select("id").eq("hacienda_id", mine).limit(2),
      );
      await insertMany(
        ana,
        "inventory_movements",
        withMovement.map((b: { id: string }) => ({
          hacienda_id: mine,
          birth_id: b.id,
          quantity: 1,
          action: "Nacimiento",
        })),
      );

      const { logged, result } = await cleanLogged(cloud!, ana, "births", mine);
      expect(result).toEqual({
        table: "births",
        initial: 103,
        removed: 101,
        remaining: 2,
      });
      // Only the columns the comparison needs are read.
      expect(
        new Set(
          logged.log.filter((r) => r.method === "GET").map((r) => r.select),
        ),
      ).toEqual(new Set(["id,date,sex,mother_id,animal_type"]));
      expect(
        logged.log
          .filter((r) => r.method !== "GET")
          .map((r) => [r.table, r.ids]),
      ).toEqual([
        ["rpc/cleanup_delete_births", 100],
        ["rpc/cleanup_delete_births", 1],
      ]);
      expect(await count(ana, "births", mine)).toBe(2);
      expect(await count(ana, "births", other)).toBe(2);
      expect(await count(ana, "inventory_movements", mine)).toBe(2);
      expect(await count(ana, "animals", mine)).toBe(1);
    });

    it("the births function refuses another user's farm and leaves another user's ids alone", async () => {
      const farm = await newFarm(ana, "Partos de Ana");
      await must(
        ana.client.rpc("insert_demo_births", {
          p_hacienda_id: farm,
          p_rows: [{ date: "2025-01-05" }, { date: "2025-01-05" }],
        }),
      );
      const ids = (
        await must(
          ana.client.from("births").select("id").eq("hacienda_id", farm),
        )
      ).map((b: { id: string }) => b.id);
      const eva = await newFarmUser(cloud!, "eva");
      const evasFarm = await newFarm(eva, "Finca de Eva");

      const refused = await eva.client.rpc("cleanup_delete_births", {
        p_hacienda_id: farm,
        p_ids: ids,
      });
      expect(refused.error).toMatchObject({
        code: "42501",
        message: "No tienes acceso a esa hacienda.",
      });
      const intoHers = await eva.client.rpc("cleanup_delete_births", {
        p_hacienda_id: evasFarm,
        p_ids: ids,
      });
      expect(intoHers).toMatchObject({ data: 0, error: null });
      expect(await count(ana, "births", farm)).toBe(2);
    });

    // The run stops at the failing batch, before births.
    it("a delete failing in the second treatments batch keeps what was done and stops", async () => {
      const farm = await newFarm(ana, "Fallo");
      await insertMany(ana, "sales", [sale(farm), sale(farm)]);
      await insertMany(
        ana,
        "treatments",
        Array.from({ length: 151 }, () => treatment(farm, 1)),
      );
      const logged = await loggedClient(cloud!, ana);
      logged.failDelete = { table: "treatments", nth: 2 };
      await expect(
        cleanupAllDuplicates(depsFor(logged, ana.userId, farm)),
      ).rejects.toMatchObject({
        message: "fallo forzado al borrar",
      });
      expect(await count(ana, "sales", farm)).toBe(1);
      expect(await count(ana, "treatments", farm)).toBe(51);
      expect(logged.log.some((r) => r.table === "births")).toBe(false);
    });
  },
);

describe.skipIf(!cloudBinary())(
  "a table above the row cap of one request",
  () => {
    let capped: FarmCloud | null = null;
    let beto: FarmUser;
    beforeAll(async () => {
      capped = await startFarmCloud(["--max-rows", "40"]);
      if (capped) beto = await newFarmUser(capped, "beto");
    }, 120_000);
    afterAll(async () => capped?.stop());

    it("is scanned whole", async () => {
      const farm = await newFarm(beto, "Grande");
      // 130 rows: 65 distinct keys, each twice, so copies lie far apart in id order.
      await insertMany(
        beto,
        "treatments",
        Array.from({ length: 130 }, (_, i) => treatment(farm, i % 65)),
      );
      const { logged, result } = await cleanLogged(
        capped!,
        beto,
        "treatments",
        farm,
      );
      expect(result).toEqual({
        table: "treatments",
        initial: 130,
        removed: 65,
        remaining: 65,
      });
      expect(await count(beto, "treatments", farm)).toBe(65);
    });
  },
);
