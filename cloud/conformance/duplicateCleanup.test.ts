// @vitest-environment jsdom
// The page's duplicate clean-up against a real local cloud: only rows equal in every column but
// the id, the timestamps and the stamp are copies; the preview counts what the confirmed delete
// removes, and a delete whose preview no longer holds removes nothing.
import { failureText } from "@/ui/notices/failureText";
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
  NO_ACTIVE_FARM,
  cleanupAllDuplicates,
  previewDuplicateCleanup,
  type CleanupDeps,
} from "../../web/data/cleanup/cleanupService";

const depsFor = (user: FarmUser, farm: string | null): CleanupDeps => ({
  client: user.client,
  context: async () => ({ userId: user.userId, haciendaId: farm }),
});

async function insertMany(
  user: FarmUser,
  table: string,
  rows: Record<string, unknown>[],
) {
  for (let i = 0; i < rows.length; i += 500)
    await must(user.client.from(table).insert(rows.slice(i, i + 500)));
}

async function count(user: FarmUser, table: string, farm: string) {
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
const entry = (farm: string, over: Record<string, unknown> = {}) => ({
  hacienda_id: farm,
  date: "2026-06-25",
  quantity: 3,
  lote: "Toros Reproductores",
  owner: "Propias",
  action: "Entrada",
  observation: "[DEMO] Lote inicial",
  animal_type: "Búfalo",
  sex: "Macho",
  ...over,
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

/** Preview, then the confirmed delete; both results and what the table holds after. */
async function cleanUp(user: FarmUser, farm: string) {
  const plan = await previewDuplicateCleanup(depsFor(user, farm));
  const results = await cleanupAllDuplicates(plan, depsFor(user, farm));
  return { plan, results };
}

const removedOf = (results: { table: string; removed: number }[]) =>
  Object.fromEntries(
    results.filter((r) => r.removed > 0).map((r) => [r.table, r.removed]),
  );

describe.skipIf(!cloudBinary())(
  "the duplicate clean-up against the local cloud",
  () => {
    it.each([
      ["an empty table", [] as Record<string, unknown>[], 0],
      ["three exact copies keep one", [{}, {}, {}], 2],
      ["a different peso price is no copy", [{}, { precio_cop: 2000 }], 0],
      ["a different rate is no copy", [{}, { tasa_bcv: 40 }], 0],
      [
        "a missing and a zero rate differ",
        [{ tasa_bcv: null }, { tasa_bcv: 0 }],
        0,
      ],
      [
        "equal numbers written differently are one",
        [{ litros: 100 }, { litros: 100.0 }],
        1,
      ],
    ])("sales: %s", async (name, overs, removed) => {
      const farm = await newFarm(ana, `Ventas ${name}`);
      await insertMany(
        ana,
        "sales",
        overs.map((o) => sale(farm, o)),
      );
      const first = (
        await must(
          ana.client
            .from("sales")
            .select("id")
            .eq("hacienda_id", farm)
            .order("created_at")
            .order("id")
            .limit(1),
        )
      )[0] as { id: string } | undefined;
      const { plan, results } = await cleanUp(ana, farm);
      expect(plan.tables.map((t) => t.table)).toEqual([
        "sales",
        "treatments",
        "births",
        "inventory_movements",
        "personnel",
        "payroll_payments",
      ]);
      expect(plan.total).toBe(removed);
      expect(results[0]).toEqual({
        table: "sales",
        initial: overs.length,
        removed,
        remaining: overs.length - removed,
      });
      expect(await count(ana, "sales", farm)).toBe(overs.length - removed);
      if (first) {
        const left = await must(
          ana.client.from("sales").select("id").eq("hacienda_id", farm),
        );
        expect(left.map((r: { id: string }) => r.id)).toContain(first.id);
      }
    });

    it("a cattle entry and a buffalo entry of the same date, lot, count and action both stay", async () => {
      const farm = await newFarm(ana, "Mixta");
      await insertMany(ana, "inventory_movements", [
        entry(farm),
        entry(farm, { animal_type: "Toro" }),
        entry(farm, { sex: "Hembra", animal_type: "Búfala" }),
        entry(farm, { owner: "Socio" }),
        entry(farm),
      ]);
      const { plan, results } = await cleanUp(ana, farm);
      expect(removedOf(plan.tables)).toEqual({ inventory_movements: 1 });
      expect(removedOf(results)).toEqual({ inventory_movements: 1 });
      const kinds = await must(
        ana.client
          .from("inventory_movements")
          .select("animal_type, sex, owner")
          .eq("hacienda_id", farm),
      );
      expect(
        kinds.map(
          (k: Record<string, string>) => `${k.animal_type} ${k.sex} ${k.owner}`,
        ),
      ).toEqual(
        expect.arrayContaining([
          "Búfalo Macho Propias",
          "Toro Macho Propias",
          "Búfala Hembra Propias",
          "Búfalo Macho Socio",
        ]),
      );
      expect(kinds).toHaveLength(4);
    });

    it("a copy added between the preview and the confirmation makes the delete refuse and remove nothing", async () => {
      const farm = await newFarm(ana, "Entre medias");
      await insertMany(ana, "sales", [sale(farm), sale(farm)]);
      const plan = await previewDuplicateCleanup(depsFor(ana, farm));
      expect(plan.total).toBe(1);
      await insertMany(ana, "sales", [sale(farm)]);
      await expect(
        cleanupAllDuplicates(plan, depsFor(ana, farm)),
      ).rejects.toMatchObject({
        code: "40001",
        message: expect.stringContaining("no se eliminó nada"),
      });
      expect(await count(ana, "sales", farm)).toBe(3);

      // A plan edited to name a row that is no copy is refused the same way.
      const fresh = await previewDuplicateCleanup(depsFor(ana, farm));
      expect(fresh.total).toBe(2);
      const [keeper] = await must(
        ana.client
          .from("sales")
          .select("id")
          .eq("hacienda_id", farm)
          .order("created_at")
          .order("id")
          .limit(1),
      );
      const edited = {
        ...fresh,
        tables: fresh.tables.map((t) =>
          t.table === "sales" ? { ...t, ids: [...t.ids, keeper.id] } : t,
        ),
      };
      await expect(
        cleanupAllDuplicates(edited, depsFor(ana, farm)),
      ).rejects.toMatchObject({ code: "40001" });
      expect(await count(ana, "sales", farm)).toBe(3);
      // Answered as a conflict the page words, never as a failure of the server.
      const stale = await ana.client.rpc("cleanup_duplicates", {
        p_hacienda_id: farm,
        p_ids: { sales: [keeper.id] },
      });
      expect(stale.status).toBe(409);
      expect(stale.error?.code).toBe("40001");
      expect(failureText(stale.error)).toMatch(/^Los datos cambiaron desde la revisión/);
      expect(await count(ana, "sales", farm)).toBe(3);
      expect(
        removedOf(await cleanupAllDuplicates(fresh, depsFor(ana, farm))),
      ).toEqual({
        sales: 2,
      });
      expect(await count(ana, "sales", farm)).toBe(1);
    });

    it("an employee copy with payments of its own stays; plain copies go", async () => {
      const farm = await newFarm(ana, "Nómina");
      const staff = await must(
        ana.client
          .from("personnel")
          .insert([
            { hacienda_id: farm, nombre: "Luis", documento: "V-1" },
            { hacienda_id: farm, nombre: "Luis", documento: "V-1" },
            { hacienda_id: farm, nombre: "Ana", documento: null },
            { hacienda_id: farm, nombre: "Ana", documento: null },
          ])
          .select("id, nombre"),
      );
      const luis = staff.filter((s: { nombre: string }) => s.nombre === "Luis");
      await insertMany(
        ana,
        "payroll_payments",
        luis.map((l: { id: string }) => ({
          hacienda_id: farm,
          personnel_id: l.id,
          periodo: "2026-01",
          fecha_pago: "2026-01-31",
        })),
      );
      const { results } = await cleanUp(ana, farm);
      expect(removedOf(results)).toEqual({ personnel: 1 });
      expect(await count(ana, "personnel", farm)).toBe(3);
      expect(await count(ana, "payroll_payments", farm)).toBe(2);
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
      const { results } = await cleanUp(ana, mine);
      expect(results[0]!.removed).toBe(1);
      expect(await count(ana, "sales", other)).toBe(2);

      ana.requests.length = 0;
      await expect(previewDuplicateCleanup(depsFor(ana, null))).rejects.toThrow(
        NO_ACTIVE_FARM,
      );
      expect(ana.requests).toEqual([]);
    });

    it("births: copies go through their checked function, the calves and the herd ledger stay", async () => {
      const mine = await newFarm(ana, "Partos");
      const other = await newFarm(ana, "Partos otra");
      const [calf] = await must(
        ana.client
          .from("animals")
          .insert({ hacienda_id: mine, code: "CRIA-1" })
          .select("id"),
      );
      const birth = { date: "2025-01-05", sex: "hembra", mother_id: "M-1" };
      // One call takes at most 1000 births: 1002 copies in two calls.
      await must(
        ana.client.rpc("insert_demo_births", {
          p_hacienda_id: mine,
          p_rows: [
            { ...birth, child_animal_id: calf.id },
            ...Array.from({ length: 501 }, () => birth),
            { ...birth, sex: "macho" },
          ],
        }),
      );
      await must(
        ana.client.rpc("insert_demo_births", {
          p_hacienda_id: mine,
          p_rows: Array.from({ length: 501 }, () => birth),
        }),
      );
      await must(
        ana.client.rpc("insert_demo_births", {
          p_hacienda_id: other,
          p_rows: [birth, birth],
        }),
      );
      // Two copies carry a ledger movement each; the kept one keeps it, the other lets it go.
      const withMovement = await must(
        ana.client
          .from("births")
          .select("id")
          .eq("hacienda_id", mine)
          .is("child_animal_id", null)
          .eq("sex", "hembra")
          .limit(2),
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

      const { plan, results } = await cleanUp(ana, mine);
      expect(plan.tables.find((t) => t.table === "births")).toMatchObject({
        initial: 1004,
        removed: 1001,
        remaining: 3,
      });
      expect(removedOf(results)).toEqual({ births: 1001 });
      expect(await count(ana, "births", mine)).toBe(3);
      expect(await count(ana, "births", other)).toBe(2);
      expect(await count(ana, "inventory_movements", mine)).toBe(2);
      expect(await count(ana, "animals", mine)).toBe(1);
    });

    it("another user can neither preview nor clean her farm", async () => {
      const farm = await newFarm(ana, "Partos de Ana");
      await insertMany(ana, "sales", [sale(farm), sale(farm)]);
      const plan = await previewDuplicateCleanup(depsFor(ana, farm));
      const eva = await newFarmUser(cloud!, "eva");
      await expect(
        previewDuplicateCleanup(depsFor(eva, farm)),
      ).rejects.toMatchObject({ code: "42501" });
      await expect(
        cleanupAllDuplicates(plan, depsFor(eva, farm)),
      ).rejects.toMatchObject({ code: "42501" });
      expect(await count(ana, "sales", farm)).toBe(2);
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

    it("is counted and cleaned whole", async () => {
      const farm = await newFarm(beto, "Grande");
      await insertMany(
        beto,
        "treatments",
        Array.from({ length: 130 }, (_, i) => ({
          hacienda_id: farm,
          fecha_aplicacion: "2025-02-01",
          lote: `L${i % 65}`,
          tipo: "Vacuna",
          medicamento: "Aftosa",
          dias_reaplicacion: 180,
        })),
      );
      const { plan, results } = await cleanUp(beto, farm);
      expect(plan.tables[1]).toMatchObject({ initial: 130, removed: 65 });
      expect(results[1]).toEqual({
        table: "treatments",
        initial: 130,
        removed: 65,
        remaining: 65,
      });
      expect(await count(beto, "treatments", farm)).toBe(65);
    });
  },
);
