// The pasture document, one account against another: neither reads the other's plan, pastures,
// assignments, history or markers, and the save function refuses the other's farm and ids.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";
import {
  refusalCases,
  startTwoFarms,
  type Attempt,
} from "./isolationCases";

const TABLES = [
  "potrero_maps",
  "potreros",
  "potrero_assignments",
  "potrero_rotation_history",
  "potrero_markers",
] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = {
  farm: "",
  map: "",
  potrero: "her-potrero",
  assignment: "her-asignacion",
  move: "her-rotacion",
  marker: "marcador_1",
};
const his = { farm: "" };

const documentWith = (over: Record<string, unknown>) => ({
  dxf_data: null,
  potreros: [],
  assignments: [],
  history: [],
  markers: [],
  ...over,
});

beforeAll(async () => {
  const started = await startTwoFarms();
  if (!started) return;
  ({ cloud, ana, beto, herFarm: her.farm, hisFarm: his.farm } = started);
  her.map = await must(
    ana.client.rpc("save_potrero_document", {
      p_hacienda_id: her.farm,
      p_document: documentWith({
        dxf_data: {
          entities: [],
          layers: [],
          bounds: { minX: 0, minY: 0, maxX: 1, maxY: 1 },
        },
        potreros: [
          {
            id: her.potrero,
            nombre: "Norte",
            color: "#22c55e",
            position: { x: 1, y: 1 },
          },
        ],
        assignments: [
          {
            id: her.assignment,
            potrero_id: her.potrero,
            lote: "Toros",
            fecha_entrada: "2025-03-01",
          },
        ],
        history: [
          {
            id: her.move,
            lote: "Toros",
            potrero_origen_id: her.potrero,
            fecha: "2025-02-01",
            dias_en_potrero: 3,
          },
        ],
        markers: [
          {
            id: her.marker,
            titulo: "Cerca",
            icono: "📍",
            tipo: "nota",
            estado: "pendiente",
            position: { x: 0, y: 0 },
          },
        ],
      }),
    }),
  );
}, 120_000);
afterAll(async () => cloud?.stop());

const saveAs =
  (farm: () => string, document: () => Record<string, unknown>) =>
  (c: Parameters<Attempt["run"]>[0]) =>
    c.rpc("save_potrero_document", {
      p_hacienda_id: farm(),
      p_document: document(),
    });

const attempts: (() => Attempt)[] = [
  () => ({
    name: "save an empty document over her farm",
    run: saveAs(
      () => her.farm,
      () => documentWith({}),
    ),
    refused: { code: "42501" },
  }),
  () => ({
    name: "take her pasture id into his farm",
    run: saveAs(
      () => his.farm,
      () =>
        documentWith({
          potreros: [{ id: her.potrero, nombre: "Mía", color: "#000000" }],
        }),
    ),
  }),
  () => ({
    name: "take her history entry into his farm",
    run: saveAs(
      () => his.farm,
      () =>
        documentWith({
          history: [{ id: her.move, lote: "Mío", fecha: "2025-01-01" }],
        }),
    ),
  }),
  () => ({
    name: "point his assignment with her id at his own pasture",
    run: saveAs(
      () => his.farm,
      () =>
        documentWith({
          potreros: [{ id: "his-potrero", nombre: "Suyo", color: "#000000" }],
          assignments: [
            { id: her.assignment, potrero_id: "his-potrero", lote: "Mautes" },
          ],
        }),
    ),
  }),
  () => ({
    name: "point his plan at her plan row",
    run: saveAs(
      () => his.farm,
      () => documentWith({ map_id: her.map }),
    ),
  }),
  () => ({
    name: "rename her pasture",
    run: (c) =>
      c
        .from("potreros")
        .update({ nombre: "Mío" })
        .eq("id", her.potrero)
        .select(),
    refused: "no rows",
  }),
  () => ({
    name: "delete her marker",
    run: (c) =>
      c.from("potrero_markers").delete().eq("id", her.marker).select(),
    refused: "no rows",
  }),
  () => ({
    name: "blank her plan",
    run: (c) =>
      c
        .from("potrero_maps")
        .update({ dxf_data: null })
        .eq("id", her.map)
        .select(),
    refused: "no rows",
  }),
  () => ({
    name: "put a second plan into her farm",
    run: (c) =>
      c.from("potrero_maps").insert({ hacienda_id: her.farm, name: "otro" }),
    refused: { code: "42501" },
  }),
];

describe.skipIf(!cloudBinary())(
  "the pasture document of one account against another",
  () => {
    refusalCases(() => ({ owner: ana, other: beto }), {
      readable: TABLES,
      watched: TABLES,
      attempts,
    });

    it("his own document saves beside hers with the same marker id", async () => {
      await must(
        beto.client.rpc("save_potrero_document", {
          p_hacienda_id: his.farm,
          p_document: documentWith({
            markers: [
              {
                id: her.marker,
                titulo: "Suyo",
                icono: "📍",
                tipo: "nota",
                estado: "pendiente",
                position: { x: 0, y: 0 },
              },
            ],
          }),
        }),
      );
      expect(
        await must(ana.client.from("potrero_markers").select("titulo")),
      ).toEqual([{ titulo: "Cerca" }]);
      expect(
        await must(beto.client.from("potrero_markers").select("titulo")),
      ).toEqual([{ titulo: "Suyo" }]);
    });
  },
);
