// @vitest-environment jsdom
// The health plan and the clinical treatments: the page's services against a real local cloud.
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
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
import { clearAnimalCache } from "../../web/core/animals/animalService";
import {
  deleteTreatment,
  loadTreatments,
  loadTreatmentsForAnimal,
  saveTreatment,
} from "../../web/modules/HealthModule/services/treatmentsService";
import {
  deleteActiveTreatment,
  getActiveTreatment,
  getAnimalActiveTreatments,
  loadActiveTreatments,
  markApplicationComplete,
  saveActiveTreatment,
  updateTreatmentState,
} from "../../web/modules/HealthModule/services/activeTreatmentsService";
import {
  deductTreatmentSupplies,
  setSupplySyncEnabled,
} from "../../web/modules/HealthModule/services/supplyDeduction";
import { suppliesService } from "../../web/modules/SuppliesModule/services/suppliesService";
import type { PlanTreatment } from "../../web/modules/HealthModule/services/planTypes";
import type { ActiveTreatment } from "../../web/modules/HealthModule/services/activeTreatmentTypes";

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let farm = "";
let cow = "";

function useFarm(user: FarmUser, id: string) {
  active.client = user.client;
  writeActiveHaciendaId(user.userId, id);
  clearAnimalCache();
}

const plan = (fields: Partial<PlanTreatment> = {}): PlanTreatment => ({
  id: "",
  fecha_aplicacion: "5/3/2025",
  cantidad: 12,
  lote: "Mautas",
  tipo: "Vacuna",
  medicamento: "Aftosa",
  dias_reaplicacion: 180,
  fecha_proxima: "01/09/2025",
  validacion: false,
  animal_id: null,
  animal_code: null,
  diagnostico: null,
  descripcion: null,
  ...fields,
});

const clinical = (fields: Partial<ActiveTreatment> = {}): ActiveTreatment => ({
  id: "",
  animal_id: "RP-7",
  animal_uuid: null,
  animal_type: "Vacuno",
  lote: "Mautas",
  diagnostico: "Mastitis",
  fecha_inicio: "03/03/2025",
  duracion_dias: 5,
  estado: "activo",
  medicamentos: [
    {
      medicamento: "Oxitetraciclina",
      dose_mode: "por_peso",
      ml_por_kg: 1,
      kg_referencia: 10,
      frecuencia: "Cada 8 horas",
    },
  ],
  aplicaciones: [],
  ...fields,
});

async function eventsOf(treatmentId: string) {
  return must(
    ana.client
      .from("animal_events")
      .select("event_type, occurred_at, animal_id, payload")
      .eq("source_id", treatmentId)
      .order("created_at"),
  ) as Promise<
    {
      event_type: string;
      occurred_at: string;
      animal_id: string;
      payload: Record<string, unknown>;
    }[]
  >;
}

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud();
  if (!cloud) return;
  ana = await newFarmUser(cloud, "ana");
  setHaciendasLoadState("populated");
  farm = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "La Esperanza" }),
  );
  cow = (
    await must(
      ana.client
        .from("animals")
        .insert({ user_id: ana.userId, hacienda_id: farm, code: "RP-7" })
        .select("id")
        .single(),
    )
  ).id;
  useFarm(ana, farm);
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())("the health plan", () => {
  it("stores display dates as calendar dates, inserts temp_ and blank ids, and brings back a vanished row", async () => {
    const first = await saveTreatment(plan({ id: "temp_17" }));
    expect(first.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(first).toMatchObject({
      fecha_aplicacion: "05/03/2025",
      fecha_proxima: "01/09/2025",
      lote: "Mautas",
    });
    const stored = await must(
      ana.client
        .from("treatments")
        .select("fecha_aplicacion, hacienda_id")
        .eq("id", first.id)
        .single(),
    );
    expect(stored).toEqual({
      fecha_aplicacion: "2025-03-05",
      hacienda_id: farm,
    });

    const blank = await saveTreatment(
      plan({ id: "   ", lote: "", diagnostico: "", animal_code: "" }),
    );
    expect(blank.id).not.toBe(first.id);
    expect(blank).toMatchObject({
      lote: "",
      diagnostico: null,
      animal_code: null,
    });

    await must(ana.client.from("treatments").delete().eq("id", first.id));
    const again = await saveTreatment({ ...first, cantidad: 30 });
    expect(again).toMatchObject({ id: first.id, cantidad: 30 });

    await deleteTreatment(blank.id);
    await deleteTreatment("00000000-0000-4000-8000-000000000000");
    expect((await loadTreatments()).map((t) => t.id)).toEqual([first.id]);
  });

  it("reads a null next date as empty and a null validation as false; ties an entry to an animal", async () => {
    const row = await must(
      ana.client
        .from("treatments")
        .insert({
          hacienda_id: farm,
          fecha_aplicacion: "2025-01-02",
          medicamento: "Raket",
          animal_id: cow,
          animal_code: "RP-7",
        })
        .select("id")
        .single(),
    );
    const [mine] = await loadTreatmentsForAnimal(cow);
    expect(mine).toMatchObject({
      id: row.id,
      fecha_proxima: "",
      validacion: false,
      animal_code: "RP-7",
    });
  });

  it("refuses a save without an active farm before any request", async () => {
    localStorage.clear();
    const before = ana.requests.length;
    await expect(saveTreatment(plan())).rejects.toThrow(
      "hacienda_id is required",
    );
    expect(ana.requests.length).toBe(before);
    useFarm(ana, farm);
  });
});

describe.skipIf(!cloudBinary())("clinical treatments", () => {
  it("stores a new treatment with its 15 doses in one call and writes its start once", async () => {
    const saved = await saveActiveTreatment(clinical());
    expect(saved).toMatchObject({
      animal_uuid: cow,
      fecha_inicio: "03/03/2025",
      estado: "activo",
    });
    expect(saved.aplicaciones).toHaveLength(15);
    const read = await getActiveTreatment(saved.id);
    expect(read?.aplicaciones.map((a) => a.aplicado)).toEqual(
      Array(15).fill(false),
    );

    await saveActiveTreatment({ ...read!, duracion_dias: 10 });
    await updateTreatmentState(saved.id, "suspendido");
    await updateTreatmentState(saved.id, "activo");
    const afterEdit = await getActiveTreatment(saved.id);
    expect(afterEdit).toMatchObject({ duracion_dias: 10, estado: "activo" });
    expect(afterEdit!.aplicaciones).toHaveLength(15);
    expect(await eventsOf(saved.id)).toEqual([
      {
        event_type: "treatment_start",
        occurred_at: "2025-03-03",
        animal_id: cow,
        payload: {
          diagnostico: "Mastitis",
          duracion_dias: 5,
          medicamentos: ["Oxitetraciclina"],
        },
      },
    ]);
  });

  it("writes one end for two completions and nothing for a suspension or an unresolved code", async () => {
    const saved = await saveActiveTreatment(clinical({ duracion_dias: 1 }));
    await updateTreatmentState(saved.id, "completado");
    await updateTreatmentState(saved.id, "completado");
    const events = await eventsOf(saved.id);
    expect(events.map((e) => e.event_type)).toEqual([
      "treatment_start",
      "treatment_end",
    ]);
    expect(events[1].payload).toMatchObject({ estado_final: "completado" });

    const stray = await saveActiveTreatment(clinical({ animal_id: "NADIE" }));
    expect(stray.animal_uuid).toBeNull();
    await updateTreatmentState(stray.id, "suspendido");
    await updateTreatmentState(stray.id, "completado");
    expect(await eventsOf(stray.id)).toEqual([]);
  });

  it("a failing dose leaves no treatment, and a treatment needs a start date", async () => {
    const before = (await loadActiveTreatments()).length;
    const { error } = await ana.client.rpc("active_treatment_create", {
      p_treatment: {
        hacienda_id: farm,
        animal_id: "RP-7",
        diagnostico: "X",
        fecha_inicio: "2025-03-03",
        duracion_dias: 1,
      },
      p_doses: ["2025-03-03T12:00:00Z", null],
    });
    expect(error?.code).toBe("23502");
    await expect(
      saveActiveTreatment(clinical({ fecha_inicio: "" })),
    ).rejects.toMatchObject({
      message: "La fecha de inicio es obligatoria",
    });
    expect((await loadActiveTreatments()).length).toBe(before);
  });

  it("marks a dose with its note, unmarks it clearing the note, and deleting removes the doses", async () => {
    const saved = await saveActiveTreatment(clinical({ duracion_dias: 1 }));
    const [dose] = saved.aplicaciones;
    await markApplicationComplete(dose.id, true, "sin fiebre");
    let read = await getActiveTreatment(saved.id);
    expect(read!.aplicaciones.find((a) => a.id === dose.id)).toMatchObject({
      aplicado: true,
      notas: "sin fiebre",
    });
    await markApplicationComplete(dose.id, false);
    read = await getActiveTreatment(saved.id);
    expect(read!.aplicaciones.find((a) => a.id === dose.id)).toEqual({
      id: dose.id,
      fecha: expect.any(String),
      aplicado: false,
    });

    await deleteActiveTreatment(saved.id);
    expect(await getActiveTreatment(saved.id)).toBeNull();
    expect(
      await must(
        ana.client
          .from("treatment_applications")
          .select("id")
          .eq("treatment_id", saved.id),
      ),
    ).toEqual([]);
    expect(
      (await getAnimalActiveTreatments(cow)).map((t) => t.id),
    ).not.toContain(saved.id);
  });

  it("refuses a dose of the user's other farm with the page's message", async () => {
    const saved = await saveActiveTreatment(clinical({ duracion_dias: 1 }));
    const other = await must(
      ana.client.rpc("create_hacienda_with_check", { p_nombre: "El Paraíso" }),
    );
    useFarm(ana, other);
    await expect(
      markApplicationComplete(saved.aplicaciones[0].id, true),
    ).rejects.toThrow("No autorizado: la aplicación pertenece a otra hacienda");
    useFarm(ana, farm);
    expect((await getActiveTreatment(saved.id))!.aplicaciones[0].aplicado).toBe(
      false,
    );
  });

  it("keeps odd codes literally", async () => {
    for (const code of [`"';--`, "100%", "x".repeat(10_000)]) {
      const saved = await saveActiveTreatment(
        clinical({ animal_id: code, duracion_dias: 1 }),
      );
      expect((await getActiveTreatment(saved.id))!.animal_id).toBe(code);
    }
  });
});

describe.skipIf(!cloudBinary())("merging two animals", () => {
  it("moves the merged animal's plan entries and treatments to the kept one", async () => {
    const twin = (
      await must(
        ana.client
          .from("animals")
          .insert({ user_id: ana.userId, hacienda_id: farm, code: "RP-8" })
          .select("id")
          .single(),
      )
    ).id as string;
    const entry = await saveTreatment(
      plan({ animal_id: twin, animal_code: "RP-8" }),
    );
    const treatment = await saveActiveTreatment(
      clinical({ animal_id: "RP-8", duracion_dias: 1 }),
    );
    expect(treatment.animal_uuid).toBe(twin);
    await must(ana.client.rpc("merge_animals", { p_keep: cow, p_merge: twin }));
    expect((await loadTreatmentsForAnimal(cow)).map((t) => t.id)).toContain(
      entry.id,
    );
    expect((await getAnimalActiveTreatments(cow)).map((t) => t.id)).toContain(
      treatment.id,
    );
  });
});

describe.skipIf(!cloudBinary())("taking medicines out of the store", () => {
  async function stock(name: string, quantity: number): Promise<string> {
    const row = await must(
      ana.client
        .from("supplies")
        .insert({ hacienda_id: farm, name, quantity })
        .select("id")
        .single(),
    );
    return (row as { id: string }).id;
  }
  const quantityOf = async (id: string) =>
    Number(
      (
        await must(
          ana.client.from("supplies").select("quantity").eq("id", id).single(),
        )
      ).quantity,
    );
  const movementsOf = async (id: string) =>
    (await must(
      ana.client
        .from("supply_movements")
        .select("type, quantity, reason")
        .eq("supply_id", id),
    )) as {
      type: string;
      quantity: number;
      reason: string;
    }[];

  it("two doses marked at once take two units, each with its movement", async () => {
    setSupplySyncEnabled(true);
    const oxi = await stock("Oxitetraciclina", 5);
    const treatment = clinical({
      medicamentos: [
        { ...clinical().medicamentos[0], medicamento: "Oxitetraciclina LA" },
      ],
    });
    const results = await Promise.all([
      deductTreatmentSupplies(treatment, suppliesService),
      deductTreatmentSupplies(treatment, suppliesService),
    ]);
    expect(results.flat().map((r) => r.deducted)).toEqual([true, true]);
    expect(await quantityOf(oxi)).toBe(3);
    expect(await movementsOf(oxi)).toEqual([
      {
        type: "OUT",
        quantity: 1,
        reason: "Tratamiento: Mastitis — Animal #RP-7",
      },
      {
        type: "OUT",
        quantity: 1,
        reason: "Tratamiento: Mastitis — Animal #RP-7",
      },
    ]);
  });

  it('an empty item is "Stock agotado" and half a unit "Stock insuficiente", neither moving', async () => {
    setSupplySyncEnabled(true);
    const empty = await stock("Penicilina", 0);
    const half = await stock("Vitamina AD3", 0.5);
    const med = clinical().medicamentos[0];
    const results = await deductTreatmentSupplies(
      clinical({
        medicamentos: [
          { ...med, medicamento: "penicilina" },
          { ...med, medicamento: "Vitamina AD3" },
        ],
      }),
      suppliesService,
    );
    expect(results.map((r) => [r.supplyId, r.deducted, r.error])).toEqual([
      [empty, false, "Stock agotado"],
      [half, false, "Stock insuficiente"],
    ]);
    expect(await quantityOf(half)).toBe(0.5);
    expect(await movementsOf(half)).toEqual([]);
  });
});
