// Random farms for the backup round trip: what a farmer may have typed in every module, nulls and
// edge values included, written the way the page writes it (its services where they take a plain
// record, else the same table writes they make). A row the database refuses by its rules is simply
// not part of the farm.
import fc from "fast-check";
import type { SupabaseClient } from "@supabase/supabase-js";
import {
  saveActivity,
  saveCalendarEntry,
} from "../../../web/modules/ActivitiesModule/services/calendarService";
import { addCebaCategory } from "../../../web/modules/CebaModule/services/cebaCategories";
import {
  emptyBirthForm,
  registrationInput,
} from "../../../web/modules/GenealogyModule/births/birthForm";
import { registerGenealogyBirth } from "../../../web/modules/GenealogyModule/services/genealogyService";

type Row = Record<string, unknown>;

const texts = fc.oneof(
  fc.constantFrom(
    "",
    "Ñandú",
    "línea\nnueva",
    '"comillas"',
    " espacios ",
    "búfala 🐃",
    "o'brien",
    "100%",
  ),
  fc.string({ minLength: 1, maxLength: 10 }),
);
const names = fc
  .string({ minLength: 1, maxLength: 8 })
  .map((s) => `N ${s.trim() || "x"}`);
const orNull = <T>(arb: fc.Arbitrary<T>) => fc.option(arb, { nil: null });
const days = fc
  .date({
    min: new Date("2019-01-01T00:00:00Z"),
    max: new Date("2026-02-28T00:00:00Z"),
    noInvalidDate: true,
  })
  .map((d) => d.toISOString().slice(0, 10));
const amounts = fc.oneof(
  fc.constantFrom(0, 0.01, 1, 12.5, 1250000, 99999.99),
  fc.integer({ min: 1, max: 5000 }),
);
const liters = fc.oneof(
  fc.constantFrom(0, 0.1, 6.5, 25.75),
  fc.integer({ min: 1, max: 40 }),
);
const positive = fc.oneof(
  fc.constantFrom(0.5, 1, 3, 12.25),
  fc.integer({ min: 1, max: 40 }),
);
const hours = orNull(fc.constantFrom("06:00:00", "08:30:00", "23:59:00"));
const sexes = fc.constantFrom("hembra", "macho");
const species = fc.constantFrom("vacuno", "bufalo");

/** The plan of one farm: how many of each thing, and the values typed. */
export const farmPlans = fc.record({
  lotes: fc.uniqueArray(names, { minLength: 1, maxLength: 3 }),
  animals: fc.array(
    fc.record({
      sex: sexes,
      type: species,
      name: orNull(texts),
      born: orNull(days),
      weight: orNull(amounts),
      tags: fc.uniqueArray(
        fc
          .string({ minLength: 1, maxLength: 6 })
          .filter((s) => s.trim() !== ""),
        {
          maxLength: 2,
        },
      ),
      tagType: orNull(fc.constantFrom("chip", "arete", "")),
      withMother: fc.boolean(),
    }),
    { minLength: 1, maxLength: 5 },
  ),
  movements: fc.array(
    fc.record({
      date: days,
      quantity: fc.integer({ min: 1, max: 30 }),
      owner: fc.constantFrom("Propias", "Terval", "Socio ñ"),
      exit: fc.boolean(),
      weight: orNull(amounts),
      observation: orNull(texts),
    }),
    { maxLength: 4 },
  ),
  weighings: fc.array(
    fc.record({
      date: days,
      am: orNull(liters),
      pm: orNull(liters),
      notes: orNull(texts),
    }),
    { maxLength: 4 },
  ),
  categories: fc.uniqueArray(names, { maxLength: 2 }),
  ceba: fc.array(
    fc.record({
      entry: days,
      weight: amounts,
      age: orNull(fc.integer({ min: 0, max: 30 })),
      notes: orNull(texts),
      weighed: orNull(positive),
    }),
    { maxLength: 3 },
  ),
  sales: fc.array(
    fc.record({
      from: days,
      litros: fc.integer({ min: 0, max: 100000 }),
      cop: amounts,
      usd: amounts,
      bcv: orNull(amounts),
    }),
    { maxLength: 3 },
  ),
  buyers: fc.array(
    fc.record({
      name: names,
      price: amounts,
      pct: fc.integer({ min: 0, max: 100 }),
    }),
    {
      maxLength: 2,
    },
  ),
  expenses: fc.array(fc.record({ date: days, amount: amounts, text: texts }), {
    maxLength: 3,
  }),
  people: fc.array(
    fc.record({
      name: names,
      salary: orNull(amounts),
      started: orNull(days),
      paid: fc.array(
        fc.record({ date: days, net: amounts, notes: orNull(texts) }),
        { maxLength: 2 },
      ),
      loan: orNull(
        fc.record({ date: days, amount: positive, left: fc.nat({ max: 100 }) }),
      ),
    }),
    { maxLength: 2 },
  ),
  plan: fc.constantFrom("none", "drawn", "without bounds"),
  pastures: fc.array(fc.record({ name: names, area: orNull(amounts) }), {
    maxLength: 2,
  }),
  supplies: fc.array(
    fc.record({
      name: names,
      quantity: amounts,
      cost: orNull(amounts),
      moved: orNull(positive),
      expiry: orNull(days),
    }),
    { maxLength: 2 },
  ),
  documents: fc.array(fc.record({ title: names, type: texts }), {
    maxLength: 2,
  }),
  notes: fc.array(
    fc.record({
      day: days,
      title: texts,
      time: hours,
      duration: orNull(fc.integer({ min: 1, max: 600 })),
    }),
    { maxLength: 3 },
  ),
  activities: fc.array(
    fc.record({ title: texts, done: fc.boolean(), notes: orNull(texts) }),
    { maxLength: 2 },
  ),
  treatments: fc.array(
    fc.record({
      date: days,
      medicine: texts,
      next: orNull(days),
      checked: orNull(fc.boolean()),
    }),
    {
      maxLength: 2,
    },
  ),
  presets: fc.array(fc.record({ name: names, shared: fc.boolean() }), {
    maxLength: 2,
  }),
  births: fc.array(
    fc.record({
      date: days,
      sex: sexes,
      observation: texts,
      named: fc.boolean(),
    }),
    { maxLength: 2 },
  ),
  breed: orNull(
    fc.record({
      name: fc.constantFrom("Gyr", "Holstein", "Murrah"),
      pct: fc.integer({ min: 1, max: 100 }),
    }),
  ),
  markers: fc.array(
    fc.record({ title: names, text: orNull(texts), day: orNull(days) }),
    { maxLength: 2 },
  ),
  cebaSold: fc.boolean(),
  cases: fc.array(
    fc.record({
      start: days,
      diagnosis: texts,
      days: fc.integer({ min: 0, max: 30 }),
      given: fc.array(fc.boolean(), { maxLength: 2 }),
    }),
    { maxLength: 2 },
  ),
  modules: fc.uniqueArray(fc.constantFrom("ceba", "potreros", "insumos"), {
    maxLength: 2,
  }),
});

export type FarmPlan =
  typeof farmPlans extends fc.Arbitrary<infer T> ? T : never;

/** Writes rows one by one, keeping those the database takes; answers their ids. */
async function put(
  client: SupabaseClient,
  table: string,
  rows: Row[],
): Promise<string[]> {
  const ids: string[] = [];
  for (const row of rows) {
    const { data, error } = await client.from(table).insert(row).select("id");
    if (error) {
      // A rule of the database refuses the typed value: the farm simply lacks the row. A
      // refusal that is no rule's is a fault of this generator, and fails the run.
      if (!/^(23|22023|P0001)/.test(error.code ?? ""))
        throw new Error(`${table}: ${JSON.stringify(error)}`);
      continue;
    }
    ids.push(String((data as Row[])[0].id));
  }
  return ids;
}

/** Builds the planned farm in `farm` of the signed-in `client`'s account (the page's active farm). */
export async function buildFarm(
  client: SupabaseClient,
  farm: string,
  plan: FarmPlan,
  tag: string,
) {
  const own = { hacienda_id: farm };
  await put(
    client,
    "lotes",
    plan.lotes.map((nombre) => ({
      ...own,
      nombre,
      color: "#22c55e",
      tipo: "custom",
    })),
  );
  const lote = (i: number) => plan.lotes[i % plan.lotes.length];
  const animals: string[] = [];
  for (const [i, a] of plan.animals.entries()) {
    const [id] = await put(client, "animals", [
      {
        ...own,
        code: `${tag}-A${i}`,
        sex: a.sex,
        animal_type: a.type,
        display_name: a.name,
        birth_date: a.born,
        current_weight: a.weight,
        current_lote: lote(i),
        mother_animal_id:
          a.withMother && animals.length > 0 ? animals[0] : null,
      },
    ]);
    if (!id) continue;
    animals.push(id);
    await put(
      client,
      "animal_identifiers",
      a.tags.map((identifier) => ({
        animal_id: id,
        identifier,
        identifier_type: a.tagType,
      })),
    );
  }
  await put(
    client,
    "inventory_movements",
    plan.movements.map((m, i) => ({
      ...own,
      date: m.date,
      quantity: m.quantity,
      lote: lote(i),
      owner: m.owner,
      action: m.exit ? "Salida" : "Entrada",
      observation: m.observation,
      weight: m.weight,
      animal_type: i % 2 ? "Vaca" : "Búfala",
      sex: "hembra",
    })),
  );
  const cow = animals[0];
  if (cow && plan.weighings.length > 0) {
    const [lactation] = await put(client, "milk_lactation_periods", [
      {
        ...own,
        animal_id: cow,
        calving_date: "2019-01-01",
        status: "active",
        species: "vacuno",
        notes: null,
      },
    ]);
    await put(
      client,
      "milk_weighing_records",
      plan.weighings.map((w) => ({
        ...own,
        animal_id: cow,
        lactation_id: lactation ?? null,
        date: w.date,
        am_liters: w.am,
        pm_liters: w.pm,
        notes: w.notes,
      })),
    );
  }
  for (const [i, label] of plan.categories.entries()) {
    try {
      await addCebaCategory(farm, i % 2 ? "bufalo" : "vacuno", label, 10 + i);
    } catch {
      // A name already on the list: the farm keeps the one it has.
    }
  }
  const [cebaLote] = await put(client, "ceba_lotes", [
    { ...own, name: `${tag} Ceba`, owner: "Propias" },
  ]);
  const cebaIds: string[] = [];
  for (const [i, c] of plan.ceba.entries()) {
    const [id] = await put(client, "ceba_animals", [
      {
        ...own,
        tag_number: `${tag}-C${i}`,
        animal_type: "vacuno",
        sex: "macho",
        category: "novillo",
        origin: "comprado",
        purchase_info: {},
        entry_date: c.entry,
        entry_weight: c.weight,
        entry_age_months: c.age,
        current_lote: cebaLote ? `${tag} Ceba` : null,
        status: "activo",
        notes: c.notes,
      },
    ]);
    if (id) cebaIds.push(id);
    if (id && c.weighed !== null)
      await put(client, "ceba_weighings", [
        {
          ...own,
          animal_id: id,
          date: c.entry,
          weight: c.weighed,
          notes: c.notes,
        },
      ]);
  }
  await put(
    client,
    "sales",
    plan.sales.map((s) => ({
      ...own,
      fecha_inicio: s.from,
      fecha_cierre: s.from,
      litros: s.litros,
      tipo: "Vaca",
      precio_cop: s.cop,
      precio_usd: s.usd,
      tasa_bcv: s.bcv,
    })),
  );
  for (const b of plan.buyers) {
    const [id] = await put(client, "buyers", [{ ...own, name: b.name }]);
    if (id)
      await put(client, "buyer_pricing", [
        {
          buyer_id: id,
          milk_type: "vaca",
          tipo: "General",
          precio: b.price,
          porcentaje: b.pct,
        },
      ]);
  }
  await put(
    client,
    "expenses",
    plan.expenses.map((e) => ({
      ...own,
      date: e.date,
      category: "Otros",
      description: e.text,
      amount_cop: e.amount,
    })),
  );
  for (const [i, p] of plan.people.entries()) {
    const personId = `${tag}-per-${i}`;
    const [id] = await put(client, "personnel", [
      {
        ...own,
        id: personId,
        nombre: p.name,
        cargo: "Vaquero",
        fecha_ingreso: p.started,
        fecha_inicio: p.started,
        activo: true,
        salario_cop: p.salary,
        pago_cop_monto: p.salary ?? 0,
      },
    ]);
    if (!id) continue;
    const payments = await put(
      client,
      "payroll_payments",
      p.paid.map((pay, j) => ({
        ...own,
        id: `${tag}-nom-${i}-${j}`,
        personnel_id: id,
        periodo: `${pay.date.slice(0, 7)}-Q1`,
        fecha_pago: pay.date,
        total_neto_cop: pay.net,
        notas: pay.notes,
      })),
    );
    if (p.loan) {
      const [loan] = await put(client, "loans", [
        {
          ...own,
          id: `${tag}-pre-${i}`,
          personnel_id: id,
          fecha: p.loan.date,
          monto_original: p.loan.amount,
          monto_pendiente: (p.loan.amount * p.loan.left) / 100,
          moneda: "COP",
          descripcion: "Adelanto",
        },
      ]);
      if (loan)
        await put(client, "loan_payments", [
          {
            loan_id: loan,
            fecha: p.loan.date,
            monto: p.loan.amount / 4,
            payroll_id: payments[0] ?? null,
          },
        ]);
    }
  }
  const dxf =
    plan.plan === "drawn"
      ? {
          entities: [
            {
              type: "LINE",
              points: [
                [0, 0],
                [10, 5.5],
              ],
            },
          ],
          layers: ["0"],
          bounds: { minX: 0, minY: 0, maxX: 10, maxY: 5.5 },
        }
      : plan.plan === "without bounds"
        ? { entities: [], layers: [] }
        : null;
  const [map] = dxf
    ? await put(client, "potrero_maps", [
        { ...own, name: "default", dxf_data: dxf },
      ])
    : [];
  const pastures = await put(
    client,
    "potreros",
    plan.pastures.map((p, i) => ({
      ...own,
      id: `${tag}-pot-${i}`,
      map_id: map ?? null,
      nombre: p.name,
      color: "#22c55e",
      polygon: [],
      area_hectareas: p.area,
    })),
  );
  if (pastures[0])
    await put(client, "potrero_assignments", [
      {
        ...own,
        id: `${tag}-asg`,
        potrero_id: pastures[0],
        lote: lote(0),
        fecha_entrada: "2026-01-01",
      },
    ]);
  for (const [i, s] of plan.supplies.entries()) {
    const [shelf] = await put(client, "supply_shelves", [
      { ...own, id: `${tag}-est-${i}`, label: `Estante ${i}` },
    ]);
    const [id] = await put(client, "supplies", [
      {
        ...own,
        id: `${tag}-ins-${i}`,
        shelf_id: shelf ?? null,
        name: s.name,
        category: "Medicina",
        quantity: s.quantity,
        unit: "Frasco",
        min_stock: 0,
        cost_avg: s.cost,
        expiry_date: s.expiry,
      },
    ]);
    if (id && s.moved !== null)
      await put(client, "supply_movements", [
        {
          ...own,
          id: `${tag}-smov-${i}`,
          supply_id: id,
          type: "entrada",
          quantity: s.moved,
          date: "2026-01-02",
          reason: null,
        },
      ]);
  }
  const [docShelf] = await put(client, "document_shelves", [
    { ...own, id: `${tag}-dsh`, label: "Papeles", order: 1 },
  ]);
  await put(
    client,
    "documents",
    plan.documents.map((d, i) => ({
      ...own,
      id: `${tag}-doc-${i}`,
      title: d.title,
      type: d.type,
      shelf_id: docShelf ?? null,
    })),
  );
  for (const n of plan.notes) {
    try {
      await saveCalendarEntry({
        entry_date: n.day,
        format: n.time ? "event" : "note",
        origin: "manual",
        related_module: cow ? "animals" : null,
        related_entity_id: cow ?? null,
        title: n.title,
        content: "",
        tasks: [],
        event_time: n.time,
        duration_minutes: n.time ? n.duration : null,
        color: "yellow",
        pinned: false,
        status: "pending",
        locked: false,
        archived_at: null,
        deleted_at: null,
      });
    } catch (error) {
      if (!/^(23|22023)/.test((error as { code?: string }).code ?? ""))
        throw error;
    }
  }
  for (const a of plan.activities)
    await saveActivity({
      date: "05/02/2026",
      title: a.title,
      tasks: [{ text: a.title || "tarea", done: a.done }] as never,
      notes: a.notes,
      status: "pending",
    });
  await put(
    client,
    "treatments",
    plan.treatments.map((t) => ({
      ...own,
      fecha_aplicacion: t.date,
      cantidad: 1,
      lote: lote(0),
      tipo: "Vacuna",
      medicamento: t.medicine,
      dias_reaplicacion: 0,
      fecha_proxima: t.next,
      validacion: t.checked,
    })),
  );
  await put(
    client,
    "report_presets",
    plan.presets.map((p) => ({
      ...own,
      module_id: "milk",
      name: p.name,
      config: { range: "7d" },
      is_shared: p.shared,
    })),
  );
  if (plan.cebaSold && cebaIds[0]) {
    const [sale] = await put(client, "ceba_sales", [
      {
        ...own,
        date: "2026-02-01",
        buyer_name: "Frigorífico",
        total_animals: 1,
        total_weight: 420.5,
        price_per_kg: 2.1,
        total_price: 883.05,
        currency: "USD",
        notes: null,
      },
    ]);
    if (sale)
      await put(client, "ceba_sale_animals", [
        { ...own, sale_id: sale, animal_id: cebaIds[0], exit_weight: 420.5 },
      ]);
  }
  if (plan.breed && cow)
    await put(client, "animal_breed_composition", [
      {
        ...own,
        animal_id: cow,
        breed_name: plan.breed.name,
        percentage: plan.breed.pct,
        source: "manual",
      },
    ]);
  const mother = plan.animals.findIndex((a) => a.sex === "hembra");
  for (const [i, b] of plan.births.entries()) {
    if (mother < 0 || !animals[mother]) break;
    try {
      await registerGenealogyBirth(
        registrationInput({
          ...emptyBirthForm(b.date),
          child_code: b.named ? `${tag}-CRIA-${i}` : "",
          sex: b.sex as "hembra" | "macho",
          observation: b.observation,
          mother_reference: `${tag}-A${mother}`,
          mother_animal_id: animals[mother],
        }),
      );
    } catch (error) {
      // The birth's own rules (a date before the mother's, a second calf too soon) refuse it.
      if (!/^(23|22023|P0001)/.test((error as { code?: string }).code ?? ""))
        throw error;
    }
  }
  await put(
    client,
    "potrero_markers",
    plan.markers.map((m, i) => ({
      ...own,
      id: `${tag}-mar-${i}`,
      titulo: m.title,
      descripcion: m.text,
      icono: "💧",
      tipo: "nota",
      estado: "pendiente",
      fecha: m.day,
      position: { x: i, y: 2 },
    })),
  );
  if (pastures.length > 1)
    await put(client, "potrero_rotation_history", [
      {
        ...own,
        id: `${tag}-rot`,
        lote: lote(0),
        potrero_origen_id: pastures[1],
        potrero_destino_id: pastures[0],
        fecha: "2026-01-20",
        dias_en_potrero: 19,
      },
    ]);
  for (const c of plan.cases) {
    const [id] = await put(client, "active_treatments", [
      {
        ...own,
        animal_id: `${tag}-A0`,
        animal_type: "Vacuno",
        lote: lote(0),
        diagnostico: c.diagnosis,
        descripcion: "",
        fecha_inicio: c.start,
        duracion_dias: c.days,
        estado: "activo",
        medicamentos: [{ nombre: "Penicilina", dosis: "10 ml" }],
        responsible: "",
      },
    ]);
    if (id)
      await put(
        client,
        "treatment_applications",
        c.given.map((aplicado, j) => ({
          treatment_id: id,
          fecha: `${c.start}T0${j}:00:00+00:00`,
          aplicado,
          notas: null,
        })),
      );
  }
  await put(
    client,
    "module_feature_flags",
    plan.modules.map((feature_code) => ({
      ...own,
      feature_code,
      enabled: true,
    })),
  );
}
