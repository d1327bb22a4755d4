// Health, one account against another: neither reads nor changes the other's plan entries,
// treatments or doses by any verb, filter or embedding, and the create function refuses every
// farm and animal that is not the caller's.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  startWithTwoFarmers,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";
import {
  refusalCases,
  ownerView,
  type Attempt,
} from "./isolationCases";

const TABLES = [
  "treatments",
  "active_treatments",
  "treatment_applications",
] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = { farm: "", cow: "", entry: "", treatment: "", dose: "" };
const his = { farm: "", cow: "", treatment: "" };

const created = (reply: unknown) =>
  reply as { id: string; treatment_applications: { id: string }[] };

beforeAll(async () => {
  const started = await startWithTwoFarmers();
  if (!started) return;
  ({ cloud, ana, beto } = started);
  her.farm = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "La Esperanza" }),
  );
  her.cow = (
    await must(
      ana.client
        .from("animals")
        .insert({ hacienda_id: her.farm, code: "A-1" })
        .select("id")
        .single(),
    )
  ).id;
  her.entry = (
    await must(
      ana.client
        .from("treatments")
        .insert({
          hacienda_id: her.farm,
          fecha_aplicacion: "2025-03-05",
          medicamento: "Aftosa",
          cantidad: 3,
          animal_id: her.cow,
        })
        .select("id")
        .single(),
    )
  ).id;
  const treatment = created(
    await must(
      ana.client.rpc("active_treatment_create", {
        p_treatment: {
          hacienda_id: her.farm,
          animal_id: "A-1",
          animal_uuid: her.cow,
          diagnostico: "Mastitis",
          fecha_inicio: "2025-03-03",
          duracion_dias: 1,
        },
        p_doses: ["2025-03-03T12:00:00Z", "2025-03-03T20:00:00Z"],
      }),
    ),
  );
  her.treatment = treatment.id;
  her.dose = treatment.treatment_applications[0].id;

  his.farm = await must(
    beto.client.rpc("create_hacienda_with_check", { p_nombre: "Suya" }),
  );
  his.cow = (
    await must(
      beto.client
        .from("animals")
        .insert({ hacienda_id: his.farm, code: "B-1" })
        .select("id")
        .single(),
    )
  ).id;
  his.treatment = created(
    await must(
      beto.client.rpc("active_treatment_create", {
        p_treatment: {
          hacienda_id: his.farm,
          animal_id: "B-1",
          diagnostico: "Cojera",
          fecha_inicio: "2025-03-03",
          duracion_dias: 1,
        },
        p_doses: ["2025-03-03T12:00:00Z"],
      }),
    ),
  ).id;
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())("health of one account against another", () => {

  it("he reads none of her doses, directly, by id or through either embedding", async () => {
    expect(
      await must(
        beto.client
          .from("treatment_applications")
          .select("id")
          .eq("id", her.dose),
      ),
    ).toEqual([]);
    expect(
      await must(
        beto.client
          .from("treatment_applications")
          .select("id")
          .eq("treatment_id", her.treatment),
      ),
    ).toEqual([]);
    const inner = await must(
      beto.client
        .from("treatment_applications")
        .select(
          "id, treatment_id, active_treatments!inner(user_id, hacienda_id)",
        ),
    );
    expect(JSON.stringify(inner)).not.toContain(ana.userId);
    const embedded = await must(
      beto.client
        .from("active_treatments")
        .select("*, treatment_applications (*)"),
    );
    expect(JSON.stringify(embedded)).not.toContain(her.dose);
    const filtered = await must(
      beto.client
        .from("active_treatments")
        .select("id, treatment_applications!inner(id)")
        .eq("treatment_applications.id", her.dose),
    );
    expect(filtered).toEqual([]);
  });

  const attempts: Attempt[] = [
    {
      name: "update her plan entry",
      run: (c) =>
        c
          .from("treatments")
          .update({ cantidad: 99 })
          .eq("id", her.entry)
          .select(),
      refused: "no rows",
    },
    {
      name: "delete her plan entry",
      run: (c) => c.from("treatments").delete().eq("id", her.entry).select(),
      refused: "no rows",
    },
    {
      name: "re-create her plan entry under its id in his farm",
      run: (c) =>
        c
          .from("treatments")
          .insert({ id: her.entry, hacienda_id: his.farm, medicamento: "X" }),
    },
    {
      name: "a plan entry in her farm",
      run: (c) =>
        c
          .from("treatments")
          .insert({ hacienda_id: her.farm, medicamento: "X" }),
      refused: { code: "42501" },
    },
    {
      name: "a plan entry of his naming her animal",
      run: (c) =>
        c
          .from("treatments")
          .insert({
            hacienda_id: his.farm,
            medicamento: "X",
            animal_id: her.cow,
          }),
      refused: { code: "42501" },
    },
    {
      name: "update her treatment",
      run: (c) =>
        c
          .from("active_treatments")
          .update({ estado: "completado" })
          .eq("id", her.treatment)
          .select(),
      refused: "no rows",
    },
    {
      name: "delete her treatment",
      run: (c) =>
        c.from("active_treatments").delete().eq("id", her.treatment).select(),
      refused: "no rows",
    },
    {
      name: "point his treatment at her animal",
      run: (c) =>
        c
          .from("active_treatments")
          .update({ animal_uuid: her.cow })
          .eq("id", his.treatment)
          .select(),
      refused: { code: "42501" },
    },
    {
      name: "mark her dose",
      run: (c) =>
        c
          .from("treatment_applications")
          .update({ aplicado: true })
          .eq("id", her.dose)
          .select(),
      refused: "no rows",
    },
    {
      name: "delete her dose",
      run: (c) =>
        c.from("treatment_applications").delete().eq("id", her.dose).select(),
      refused: "no rows",
    },
    {
      name: "add a dose to her treatment",
      run: (c) =>
        c
          .from("treatment_applications")
          .insert({
            treatment_id: her.treatment,
            fecha: "2025-03-04T12:00:00Z",
          }),
      refused: { code: "42501" },
    },
    {
      name: "move her dose to his treatment",
      run: (c) =>
        c
          .from("treatment_applications")
          .update({ treatment_id: his.treatment })
          .eq("id", her.dose)
          .select(),
      refused: "no rows",
    },
    {
      name: "create a treatment in her farm",
      run: (c) =>
        c.rpc("active_treatment_create", {
          p_treatment: {
            hacienda_id: her.farm,
            animal_id: "A-1",
            diagnostico: "X",
            fecha_inicio: "2025-03-03",
            duracion_dias: 1,
          },
          p_doses: [],
        }),
      refused: { code: "42501" },
    },
    {
      name: "create a treatment of his for her animal",
      run: (c) =>
        c.rpc("active_treatment_create", {
          p_treatment: {
            hacienda_id: his.farm,
            animal_id: "A-1",
            animal_uuid: her.cow,
            diagnostico: "X",
            fecha_inicio: "2025-03-03",
            duracion_dias: 1,
          },
          p_doses: [],
        }),
      refused: { code: "42501" },
    },
  ];

  refusalCases(() => ({ owner: ana, other: beto }), {
    readable: ["treatments", "active_treatments"],
    watched: TABLES,
    attempts,
  });

  it("his own doses are his alone to see, and a treatment without a farm is refused", async () => {
    const view = await ownerView(beto.client, ["treatment_applications"]);
    expect(view.treatment_applications).toHaveLength(1);
    const { error } = await beto.client.rpc("active_treatment_create", {
      p_treatment: {
        animal_id: "B-1",
        diagnostico: "X",
        fecha_inicio: "2025-03-03",
        duracion_dias: 1,
      },
      p_doses: [],
    });
    expect(error?.code).toBe("23502");
    const direct = await beto.client
      .from("active_treatments")
      .insert({ animal_id: "B-1", diagnostico: "X" });
    expect(direct.error).not.toBeNull();
  });
});
