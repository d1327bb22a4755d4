// @vitest-environment jsdom
// The page's pasture document services, unchanged, against a real local cloud: the whole document
// is written by one function in one transaction, and a failed load never leads to a write.
import {
  afterAll,
  beforeAll,
  beforeEach,
  describe,
  expect,
  it,
  vi,
} from "vitest";
import type { SupabaseClient } from "@supabase/supabase-js";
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
  loadPotrerosData,
  savePotrerosData,
} from "../../web/modules/PotrerosModule/services/potrerosService";
import {
  assignLote,
  createMarker,
  createPotrero,
  releasePotrero,
  rotateLote,
} from "../../web/modules/PotrerosModule/services/potreroOperations";
import {
  EMPTY_MARKER_FORM,
  emptyPotrerosData,
  type LoadedPotreros,
  type PotrerosData,
} from "../../web/modules/PotrerosModule/services/potreroTypes";

const TABLES = [
  "potrero_maps",
  "potreros",
  "potrero_assignments",
  "potrero_rotation_history",
  "potrero_markers",
];

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let farmA = "";
let farmB = "";

const as = (user: FarmUser, farm: string) => {
  active.client = user.client;
  writeActiveHaciendaId(user.userId, farm);
};

/** Every row of the five tables of one farm, for before-and-after comparisons. */
async function stored(farm: string) {
  const view: Record<string, unknown[]> = {};
  for (const table of TABLES) {
    view[table] = await must(
      ana.client.from(table).select("*").eq("hacienda_id", farm).order("id"),
    );
  }
  return view;
}

const save = (data: PotrerosData) => savePotrerosData({ data, loaded: true });
async function loaded(): Promise<LoadedPotreros> {
  const result = await loadPotrerosData();
  expect(result.loaded).toBe(true);
  return result;
}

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
  if (cloud) as(ana, farmA);
});

describe.skipIf(!cloudBinary())(
  "the pasture document against the local cloud",
  () => {
    it("inserts the plan row on the first save of an empty farm and updates it afterwards", async () => {
      const first = await loaded();
      expect(first.data).toEqual(emptyPotrerosData());
      const plan = {
        entities: [],
        layers: ["Cercas"],
        bounds: { minX: 0, minY: 0, maxX: 10, maxY: 5 },
      };
      const saved = await save({ ...first.data, dxfData: plan });
      expect(saved.mapId).toMatch(/^[0-9a-f-]{36}$/);
      const again = await save({ ...saved, dxfData: undefined });
      expect(again.mapId).toBe(saved.mapId);
      expect(
        await must(
          ana.client
            .from("potrero_maps")
            .select("id, name, dxf_data")
            .eq("hacienda_id", farmA),
        ),
      ).toEqual([{ id: saved.mapId, name: "default", dxf_data: null }]);
      // A document that lost its plan row id still finds the one row.
      expect(
        (await save({ ...emptyPotrerosData(), dxfData: plan })).mapId,
      ).toBe(saved.mapId);
      expect((await loaded()).data).toEqual({
        ...emptyPotrerosData(),
        mapId: saved.mapId,
        dxfData: plan,
      });
    });

    it("reads back a document as it was saved, dates in display form", async () => {
      let doc = createPotrero((await loaded()).data, "Norte", "#22c55e", [
        { x: 0, y: 0 },
        { x: 4, y: 0 },
        { x: 4, y: 3 },
        { x: 0, y: 3 },
      ]);
      doc = createPotrero(doc, "Sur", "#3b82f6");
      doc = {
        ...doc,
        potreros: doc.potreros.map((p, i) =>
          i === 1 ? { ...p, position: { x: 9, y: 9 }, areaHectareas: 2.5 } : p,
        ),
      };
      doc = assignLote(doc, doc.potreros[0].id, "Toros", "2025-04-02");
      doc = rotateLote(doc, doc.potreros[0].id, doc.potreros[1].id)!;
      doc = createMarker(
        doc,
        {
          ...EMPTY_MARKER_FORM,
          titulo: "Bebedero",
          descripcion: "Roto",
          tipo: "trabajo_programado",
          fecha: "2025-03-10",
        },
        { x: 1, y: 2 },
      );
      await save(doc);
      const back = (await loaded()).data;
      const strip = <T extends object>(items: T[]) =>
        items.map((i) =>
          Object.fromEntries(
            Object.entries(i).filter(
              ([k]) => !["user_id", "created_at", "updated_at"].includes(k),
            ),
          ),
        );
      expect(strip(back.potreros)).toEqual(strip(doc.potreros));
      expect(strip(back.asignaciones)).toEqual(strip(doc.asignaciones));
      expect(strip(back.historial)).toEqual(strip(doc.historial));
      expect(strip(back.marcadores)).toEqual(strip(doc.marcadores));
      expect(back.asignaciones[0].fechaRotacionProgramada).toBe("02/04/2025");
    });

    it("keeps a marker creation day through a load and a save", async () => {
      const doc = (await loaded()).data;
      await must(
        ana.client.from("potrero_markers").insert({
          id: "marcador_1741305600000",
          hacienda_id: farmA,
          titulo: "Cerca",
          position: { x: 0, y: 0 },
          created_at: "2025-03-07T00:00:00+00:00",
        }),
      );
      const back = (await loaded()).data;
      expect(
        back.marcadores.find((m) => m.id === "marcador_1741305600000")
          ?.createdAt,
      ).toBe("07/03/2025");
      await save(back);
      const [row] = await must(
        ana.client
          .from("potrero_markers")
          .select("created_at")
          .eq("id", "marcador_1741305600000")
          .eq("hacienda_id", farmA),
      );
      expect(
        new Date((row as { created_at: string }).created_at).toISOString(),
      ).toBe("2025-03-07T00:00:00.000Z");
      await save(doc);
    });

    it("deletes pastures and assignments, nulling the history's references but keeping their names", async () => {
      const doc = (await loaded()).data;
      expect(doc.potreros.length).toBeGreaterThan(0);
      const orphan = {
        id: crypto.randomUUID(),
        potreroId: "not-in-document",
        lote: "Mautes",
        fechaEntrada: "01/03/2025",
      };
      await save({
        ...doc,
        potreros: [],
        asignaciones: [...doc.asignaciones, orphan],
      });
      const back = (await loaded()).data;
      expect(back.potreros).toEqual([]);
      expect(back.asignaciones).toEqual([]);
      expect(
        back.historial.map((h) => [
          h.lote,
          h.potreroOrigenId,
          h.potreroDestinoId,
          h.potreroOrigenNombre,
          h.potreroDestinoNombre,
        ]),
      ).toEqual([["Toros", "", "", "Norte", "Sur"]]);
      expect(back.marcadores.map((m) => m.titulo)).toEqual(["Bebedero"]);
    });

    it("purges a farm whose pastures have moves between them", async () => {
      const farm = await must(
        ana.client.rpc("create_hacienda_with_check", { p_nombre: "Vega" }),
      );
      as(ana, farm);
      let doc = createPotrero(
        createPotrero((await loaded()).data, "Uno", "#22c55e"),
        "Dos",
        "#3b82f6",
      );
      doc = assignLote(doc, doc.potreros[0].id, "Novillas");
      await save(rotateLote(doc, doc.potreros[0].id, doc.potreros[1].id)!);
      await must(
        ana.client.rpc("delete_hacienda_cascade", { p_hacienda_id: farm }),
      );
      await must(
        ana.client.rpc("purge_hacienda_cascade", { p_hacienda_id: farm }),
      );
      expect(
        Object.values(await stored(farm)).every((rows) => rows.length === 0),
      ).toBe(true);
    });

    it("changes no table when a step inside the function fails", async () => {
      let doc = createPotrero((await loaded()).data, "Nuevo", "#a855f7");
      doc = assignLote(doc, doc.potreros[0].id, "Novillas");
      const bad = {
        ...doc,
        marcadores: [
          ...doc.marcadores,
          { ...doc.marcadores[0], id: "marcador_2", fecha: "31/02/2025" },
        ],
      };
      const before = await stored(farmA);
      await expect(save(bad)).rejects.toMatchObject({ code: "22008" });
      expect(await stored(farmA)).toEqual(before);
    });

    it("keeps the same marker id of two farms apart", async () => {
      const marker = { ...EMPTY_MARKER_FORM, titulo: "Compartido" };
      const at = new Date(1_750_000_000_000);
      const inA = createMarker(
        (await loaded()).data,
        marker,
        { x: 1, y: 1 },
        at,
      );
      await save(inA);
      as(ana, farmB);
      await save(
        createMarker(
          (await loaded()).data,
          { ...marker, titulo: "Del otro" },
          { x: 5, y: 5 },
          at,
        ),
      );
      as(ana, farmA);
      expect(
        (await loaded()).data.marcadores
          .filter((m) => m.id === "marcador_1750000000000")
          .map((m) => m.titulo),
      ).toEqual(["Compartido"]);
      as(ana, farmB);
      expect((await loaded()).data.marcadores.map((m) => m.titulo)).toEqual([
        "Del otro",
      ]);
    });

    it("loads the moves of one day in the order they were made", async () => {
      let doc = (await loaded()).data;
      doc = createPotrero(
        createPotrero(doc, "Uno", "#22c55e"),
        "Dos",
        "#3b82f6",
      );
      const [one, two] = doc.potreros.slice(-2).map((p) => p.id);
      doc = assignLote(doc, one, "Becerros");
      doc = rotateLote(doc, one, two)!;
      doc = rotateLote(doc, two, one)!;
      doc = releasePotrero(doc, one)!;
      await save(doc);
      const back = (await loaded()).data.historial;
      // The move of an earlier save the same day comes after them.
      expect(back).toHaveLength(4);
      expect(
        back.slice(0, 3).map((h) => [h.potreroOrigenId, h.potreroDestinoId]),
      ).toEqual([
        [one, ""],
        [two, one],
        [one, two],
      ]);
    });

    it("stores an edited move beside unchanged ones, and refuses a move of another farm", async () => {
      const doc = (await loaded()).data;
      expect(doc.historial.length).toBeGreaterThan(1);
      const [edited, ...kept] = doc.historial;
      await save({
        ...doc,
        historial: [{ ...edited, lote: "Vacas secas", diasEnPotrero: 9 }, ...kept],
      });
      const back = (await loaded()).data.historial;
      expect(back.find((h) => h.id === edited.id)).toMatchObject({
        lote: "Vacas secas",
        diasEnPotrero: 9,
      });
      expect(back.filter((h) => h.id !== edited.id)).toEqual(
        doc.historial.filter((h) => h.id !== edited.id),
      );

      // The same entry, unchanged, sent as the other farm's: neither farm changes.
      const before = await stored(farmA);
      const inB = await stored(farmB);
      as(ana, farmB);
      const other = (await loaded()).data;
      await expect(
        save({ ...other, historial: [...other.historial, back[0]] }),
      ).rejects.toMatchObject({ code: "42501" });
      expect(await stored(farmB)).toEqual(inB);
      expect(await stored(farmA)).toEqual(before);
    });

    it("gives the empty document when one read fails, and then refuses to save it", async () => {
      const before = await stored(farmA);
      const real = ana.client;
      // The markers read goes to a table that is not there.
      active.client = new Proxy(real, {
        get: (target, key) =>
          key === "from"
            ? (table: string) =>
                target.from(
                  table === "potrero_markers" ? "potrero_markers_gone" : table,
                )
            : Reflect.get(target, key),
      }) as SupabaseClient;
      const failed = await loadPotrerosData();
      // The failure travels with the empty document, so the screen says it instead of "no data".
      expect(failed).toEqual({
        data: emptyPotrerosData(),
        loaded: false,
        failure: expect.objectContaining({ code: "PGRST205" }),
      });
      const sent = ana.requests.length;
      await expect(
        savePotrerosData({
          ...failed,
          data: createPotrero(failed.data, "X", "#22c55e"),
        }),
      ).rejects.toThrow(/no se cargaron/);
      expect(
        ana.requests.slice(sent).filter((r) => r.includes("/rpc/")),
      ).toEqual([]);
      active.client = real;
      expect(await stored(farmA)).toEqual(before);
    });

    it("refuses a save without an active farm", async () => {
      localStorage.clear();
      await expect(save(emptyPotrerosData())).rejects.toThrow(
        /Selecciona una hacienda/,
      );
    });
  },
);
