// @vitest-environment jsdom
// The page's sales and buyers services, unchanged, against a real local cloud.
import {
  afterAll,
  beforeAll,
  beforeEach,
  describe,
  expect,
  it,
  vi,
} from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock("../../web/core/supabase", () => ({
  get supabase() {
    return active.client;
  },
}));

import {
  setHaciendasLoadState,
  writeActiveHaciendaId,
} from "../../web/core/serviceContext";
import {
  deleteSale,
  loadSales,
  saveSale,
} from "../../web/modules/SalesModule/services/salesService";
import {
  deleteBuyer,
  loadBuyers,
  saveBuyers,
} from "../../web/modules/SalesModule/services/buyersService";
import type { Sale } from "../../web/modules/SalesModule/services/saleTypes";
import type {
  BuyerEntry,
  BuyerMap,
} from "../../web/modules/SalesModule/services/buyerTypes";

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let farmA = "";
let farmB = "";

const sale = (over: Partial<Sale> = {}): Sale => ({
  fecha_inicio: "01/03/2025",
  fecha_cierre: "07/03/2025",
  litros: 700,
  tipo: "Vaca",
  precio_cop: 1800,
  precio_usd: 0.5,
  ...over,
});

const stored = (id: string) =>
  must(
    ana.client
      .from("sales")
      .select("fecha_inicio, fecha_cierre, tasa_cop, hacienda_id")
      .eq("id", id)
      .single(),
  );

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud();
  if (!cloud) return;
  ana = await newFarmUser(cloud, "ana");
  farmA = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "La Esperanza" }),
  );
  farmB = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "El Paraíso" }),
  );
  setHaciendasLoadState("populated");
}, 120_000);
afterAll(async () => cloud?.stop());
beforeEach(() => {
  if (!cloud) return;
  active.client = ana.client;
  writeActiveHaciendaId(ana.userId, farmA);
});

describe.skipIf(!cloudBinary())(
  "the sales service against the local cloud",
  () => {
    it("stores d/m/yyyy as a date and loads it back as dd/mm/yyyy, rates left out when null", async () => {
      const saved = await saveSale(
        sale({
          id: "temp_123",
          fecha_inicio: "5/3/2025",
          fecha_cierre: "2025-03-12",
        }),
      );
      expect(saved.id).toMatch(/^[0-9a-f-]{36}$/);
      expect(saved).toEqual({
        ...sale(),
        id: saved.id,
        fecha_inicio: "05/03/2025",
        fecha_cierre: "12/03/2025",
      });
      expect(Object.keys(saved)).not.toContain("tasa_bcv");
      expect(await stored(saved.id!)).toMatchObject({
        fecha_inicio: "2025-03-05",
        fecha_cierre: "2025-03-12",
      });
      expect((await loadSales()).find((s) => s.id === saved.id)).toEqual(saved);
    });

    it("keeps a stored pesos rate that the form does not send, and updates the rest", async () => {
      const first = await saveSale(
        sale({ tasa_bcv: 36, tasa_p2p: 45, tasa_cop: 4100 }),
      );
      const { tasa_cop: _omitted, ...edited } = { ...first, litros: 800 };
      const again = await saveSale(edited);
      expect(again).toMatchObject({
        id: first.id,
        litros: 800,
        tasa_cop: 4100,
        tasa_bcv: 36,
      });
      const fresh = await saveSale(sale());
      expect((await stored(fresh.id!)).tasa_cop).toBeNull();
    });

    it("puts a sale gone from the farm back under its own id", async () => {
      const first = await saveSale(sale());
      await deleteSale(first.id!);
      expect((await loadSales()).some((s) => s.id === first.id)).toBe(false);
      const back = await saveSale({ ...first, litros: 1 });
      expect(back).toMatchObject({ id: first.id, litros: 1 });
      await expect(deleteSale("no-such-sale")).resolves.toBeUndefined();
    });

    it("never loads another farm’s sales or rows in the trash", async () => {
      writeActiveHaciendaId(ana.userId, farmB);
      const other = await saveSale(sale({ litros: 42 }));
      const trashed = await saveSale(sale({ litros: 43 }));
      await must(
        ana.client
          .from("sales")
          .update({ deleted_at: new Date().toISOString() })
          .eq("id", trashed.id!),
      );
      expect((await loadSales()).map((s) => s.id)).toEqual([other.id]);
      writeActiveHaciendaId(ana.userId, farmA);
      const ids = (await loadSales()).map((s) => s.id);
      expect(ids).not.toContain(other.id);
      expect(ids).not.toContain(trashed.id);
    });

    it.each([
      ["31/02/2025", sale({ fecha_inicio: "31/02/2025" })],
      ["litres of 1e308", sale({ litros: 1e308 })],
      ["litres of 2.5", sale({ litros: 2.5 })],
    ])("refuses %s with the database’s error", async (_, bad) => {
      vi.spyOn(console, "error").mockImplementation(() => {});
      await expect(saveSale(bad)).rejects.toMatchObject({
        code: expect.any(String),
      });
    });

    it("stores fractional and huge prices exactly as numbers", async () => {
      const saved = await saveSale(
        sale({ precio_cop: 0.05, precio_usd: 1e20 }),
      );
      expect(saved).toMatchObject({ precio_cop: 0.05, precio_usd: 1e20 });
    });

    it("loads the newest 20,000 closing dates of 20,001", async () => {
      const farmC = await must(
        ana.client.rpc("create_hacienda_with_check", { p_nombre: "Grande" }),
      );
      const day = (i: number) =>
        new Date(Date.UTC(1990, 0, 1) + i * 86_400_000)
          .toISOString()
          .slice(0, 10);
      const rows = Array.from({ length: 20_001 }, (_, i) => ({
        hacienda_id: farmC,
        fecha_inicio: day(i),
        fecha_cierre: day(i),
        litros: i + 1,
        tipo: "Vaca",
      }));
      // In parts, as a farm's import would send them. The database client lists an insert's
      // columns in time that grows with the square of its rows: a part of 5,000 held this thread
      // so long on a busy machine that the gateway closed the idle connection meanwhile.
      for (let i = 0; i < rows.length; i += 1_000) {
        await must(ana.client.from("sales").insert(rows.slice(i, i + 1_000)));
      }
      writeActiveHaciendaId(ana.userId, farmC);
      const loaded = await loadSales();
      expect(loaded).toHaveLength(20_000);
      expect(loaded[0].litros).toBe(20_001);
      expect(loaded.some((s) => s.litros === 1)).toBe(false);
    }, 120_000);
  },
);

describe.skipIf(!cloudBinary())(
  "the buyers service against the local cloud",
  () => {
    const entry = (
      vaca: [string, number, number][],
      bufala: [string, number, number][] = [],
    ): BuyerEntry => ({
      vaca: vaca.map(([tipo, precio, porcentaje]) => ({
        tipo,
        precio,
        porcentaje,
      })),
      bufala: bufala.map(([tipo, precio, porcentaje]) => ({
        tipo,
        precio,
        porcentaje,
      })),
    });

    it("keeps every tranche in the order it was saved and loads buyers by name", async () => {
      const map: BuyerMap = new Map([
        [
          "Zuliana",
          entry(
            [
              ["Pesos Efectivo", 2000, 40],
              ["USD Tasa BCV", 0.5, 60],
            ],
            [["USD Efectivo", 0.6, 100]],
          ),
        ],
        ["Andina", entry([["USD Tasa P2P", 0.45, 100]])],
      ]);
      await saveBuyers(map);
      const loaded = await loadBuyers();
      expect([...loaded.keys()]).toEqual(["Andina", "Zuliana"]);
      expect(loaded.get("Zuliana")).toEqual(map.get("Zuliana"));
      expect(loaded.get("Andina")).toEqual(map.get("Andina"));

      // A second save rewrites the rules; stored buyers it does not name keep theirs.
      await saveBuyers(
        new Map([["Zuliana", entry([["USD Efectivo", 0.7, 1]])]]),
      );
      const after = await loadBuyers();
      expect(after.get("Zuliana")).toEqual(entry([["USD Efectivo", 0.7, 1]]));
      expect(after.get("Andina")).toEqual(map.get("Andina"));
    });

    it("keeps the old rules when the call fails part-way", async () => {
      await saveBuyers(
        new Map([["Firme", entry([["USD Efectivo", 0.5, 100]])]]),
      );
      vi.spyOn(console, "error").mockImplementation(() => {});
      const bad = new Map([
        ["Firme", entry([["USD Efectivo", 0.9, 100]])],
        [
          "Rota",
          {
            vaca: [
              {
                tipo: "USD Efectivo",
                precio: "mucho" as unknown as number,
                porcentaje: 1,
              },
            ],
            bufala: [],
          },
        ],
      ]);
      await expect(saveBuyers(bad)).rejects.toBeTruthy();
      const loaded = await loadBuyers();
      expect(loaded.get("Firme")).toEqual(entry([["USD Efectivo", 0.5, 100]]));
      expect(loaded.has("Rota")).toBe(false);
    });

    it.each([
      "Lácteos, C.A.",
      'El "Güero" (Maracaibo)',
      "O'Higgins 100%",
      `${"N".repeat(500)}`,
    ])(
      "saves, lists and deletes %s exactly, tranches and all",
      async (name) => {
        await saveBuyers(
          new Map([[name, entry([["USD Tasa BCV", 0.5, 100]])]]),
        );
        expect((await loadBuyers()).has(name)).toBe(true);
        await deleteBuyer(name);
        expect((await loadBuyers()).has(name)).toBe(false);
        const orphans = await must(
          ana.client
            .from("buyer_pricing")
            .select("id, buyers!inner(name)")
            .eq("buyers.name", name),
        );
        expect(orphans).toEqual([]);
      },
    );

    it("keeps each farm’s buyers apart", async () => {
      await saveBuyers(new Map([["Solo en A", entry([])]]));
      writeActiveHaciendaId(ana.userId, farmB);
      expect((await loadBuyers()).has("Solo en A")).toBe(false);
    });
  },
);
