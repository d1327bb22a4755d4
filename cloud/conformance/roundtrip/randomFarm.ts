// Random farms for the backup round trip: what a farmer may have typed in every module, nulls and
// edge values included, written through the page's own services where one takes a plain record,
// else with the same table writes the page makes. Every farm keeps the farm's rules (dates within
// lives and stays and never after today, mothers female, alive and older, whole heads, one
// lactation at a time, repayments within the balance): a write the database refuses is a fault of
// this builder and fails the run.
import type { SupabaseClient } from "@supabase/supabase-js";
import {
  saveActivity,
  saveCalendarEntry,
} from "../../../web/modules/ActivitiesModule/services/calendarService";
import { addCebaCategory } from "../../../web/modules/CebaModule/services/cebaCategories";
import {
  moveCebaAnimals,
  registerCebaExit,
  saveCebaAnimal,
  saveCebaHealthEvent,
  saveCebaLote,
  saveCebaWeighing,
} from "../../../web/modules/CebaModule/services/cebaService";
import type { CebaExitEntry } from "../../../web/modules/CebaModule/services/cebaTypes";
import { saveInventoryMovement } from "../../../web/modules/InventoryModule/services/inventoryService";
import {
  emptyBirthForm,
  registrationInput,
} from "../../../web/modules/GenealogyModule/births/birthForm";
import {
  registerAnimalDeath,
  registerGenealogyBirth,
} from "../../../web/modules/GenealogyModule/services/genealogyService";
import {
  createLactation,
  dryOffLactation,
  saveWeighing,
} from "../../../web/modules/MilkWeighingModule/services/milkWeighingService";
import { processPayrollPayment } from "../../../web/modules/PersonnelModule/services/processPayrollPayment";
import {
  addLoanPayment,
  saveEmployee,
  saveEmployeeLoan,
} from "../../../web/modules/PersonnelModule/services/personnelService";
import {
  recordPalpation,
  registerPregnancy,
} from "../../../web/modules/ReproductionModule/services/palpationService";
import { saveReproductionConfig } from "../../../web/modules/ReproductionModule/services/reproductionConfig";
import {
  getReproductionDashboard,
  registerReproductionEvent,
} from "../../../web/modules/ReproductionModule/services/reproductionService";
import type {
  PregnancyCheckResult,
  ReproductionEventType,
  ServiceMode,
} from "../../../web/modules/ReproductionModule/services/reproductionTypes";
import { LAST, dayText, within } from "./farmDays";
import type { FarmPlan } from "./farmPlan";

export { farmPlans, type FarmPlan } from "./farmPlan";

type Row = Record<string, unknown>;

/** An animal of the herd and the days its records may carry: its life on record. */
interface Life {
  id: string;
  code: string;
  sex: string;
  type: string;
  start: number;
  end: number;
  dies: boolean;
  deathNotes: string | null;
}

/** Writes rows one by one as the page does; answers their ids. */
async function put(
  client: SupabaseClient,
  table: string,
  rows: Row[],
): Promise<string[]> {
  const ids: string[] = [];
  for (const row of rows) {
    const { data, error } = await client.from(table).insert(row).select("id");
    if (error) throw new Error(`${table}: ${JSON.stringify(error)}`);
    ids.push(String((data as Row[])[0].id));
  }
  return ids;
}

const cents = (amount: number) => Math.round(amount * 100);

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

  const herd = await buildHerd(client, own, plan, tag, lote);
  const females = herd.filter((l) => l.sex === "hembra");
  await buildMilk(plan, females[0]);
  await buildLedger(plan, lote);
  const mother = await buildBirths(plan, tag, females);
  if (mother) await buildCycle(plan, mother);
  await buildPregnancies(plan, females);
  await buildCeba(plan, farm, tag);
  await buildMoney(client, own, plan);
  await buildPeople(plan);
  await buildPlaces(client, own, plan, tag, lote);
  await buildDiary(plan, herd[0]);
  await buildHealth(client, own, plan, tag, lote, herd[0]);
  await put(
    client,
    "module_feature_flags",
    plan.modules.map((feature_code) => ({
      ...own,
      feature_code,
      enabled: true,
    })),
  );
  // A death closes the life: recorded after everything else the animal has.
  for (const life of herd)
    if (life.dies)
      await registerAnimalDeath({
        animal_id: life.id,
        date: dayText(life.end),
        cause: life.deathNotes ?? "",
        notes: life.deathNotes ?? "",
      });
}

async function buildHerd(
  client: SupabaseClient,
  own: Row,
  plan: FarmPlan,
  tag: string,
  lote: (i: number) => string,
): Promise<Life[]> {
  const herd: Life[] = [];
  for (const [i, a] of plan.animals.entries()) {
    // A calf of the herd is born within its mother's life, after her own birth.
    const mother = a.withMother
      ? herd.find((l) => l.sex === "hembra" && l.end > l.start)
      : undefined;
    const born =
      a.born === null
        ? null
        : mother
          ? within(mother.start + 1, mother.end, a.born)
          : within(0, LAST, a.born);
    const start = born ?? 0;
    const code = `${tag}-A${i}`;
    const [id] = await put(client, "animals", [
      {
        ...own,
        code,
        sex: a.sex,
        animal_type: a.type,
        display_name: a.name,
        birth_date: born === null ? null : dayText(born),
        current_weight: a.weight,
        current_lote: lote(i),
        mother_animal_id: mother?.id ?? null,
      },
    ]);
    await put(
      client,
      "animal_identifiers",
      a.tags.map((identifier) => ({
        animal_id: id,
        identifier,
        identifier_type: a.tagType,
      })),
    );
    herd.push({
      id,
      code,
      sex: a.sex,
      type: a.type,
      start,
      end: a.dies === null ? LAST : within(start, LAST, a.dies),
      dies: a.dies !== null,
      deathNotes: a.deathNotes,
    });
  }
  if (plan.breed && herd[0])
    await put(client, "animal_breed_composition", [
      {
        ...own,
        animal_id: herd[0].id,
        breed_name: plan.breed.name,
        percentage: plan.breed.pct,
        source: "manual",
      },
    ]);
  return herd;
}

/** One lactation of the farm's first cow and its weighings, within it. */
async function buildMilk(plan: FarmPlan, cow: Life | undefined) {
  const lactation = plan.lactation;
  if (!cow || !lactation) return;
  const calving = within(cow.start, cow.end, lactation.calving);
  const dried =
    lactation.dried === null ? null : within(calving, cow.end, lactation.dried);
  const period = await createLactation(
    cow.id,
    dayText(calving),
    cow.type,
    lactation.notes,
  );
  for (const w of lactation.weighings)
    await saveWeighing({
      id: "",
      animal_id: cow.id,
      lactation_id: period.id,
      date: dayText(within(calving, dried ?? cow.end, w.at)),
      am_liters: w.am,
      pm_liters: w.pm,
      calf_size: w.calf,
      calf_present: w.calf !== "sin_becerro",
      milking_type: w.double ? "doble" : "simple",
      notes: w.notes,
    });
  if (dried !== null)
    await dryOffLactation(period.id, dayText(dried), lactation.notes);
}

/** Counted entries and exits in date order: an exit takes at most what its lot holds. */
async function buildLedger(plan: FarmPlan, lote: (i: number) => string) {
  const held = new Map<string, number>();
  const rows = plan.movements
    .map((m, i) => ({ ...m, day: within(0, LAST, m.date), i }))
    .sort((a, b) => a.day - b.day || a.i - b.i);
  for (const m of rows) {
    const kind = m.i % 2 ? "Vaca" : "Búfala";
    const key = `${lote(m.i)}|${m.owner}|${kind}`;
    const balance = held.get(key) ?? 0;
    const exit = m.exit && balance > 0;
    const quantity = exit ? Math.min(m.quantity, balance) : m.quantity;
    held.set(key, balance + (exit ? -quantity : quantity));
    const [y, mo, d] = dayText(m.day).split("-");
    await saveInventoryMovement({
      id: "",
      date: `${d}/${mo}/${y}`,
      quantity,
      lote: lote(m.i),
      owner: m.owner,
      action: exit ? "Salida" : "Entrada",
      // The form sends an empty observation as empty text, and leaves out a weight not given.
      observation: m.observation ?? "",
      ...(m.weight === null ? {} : { weight: m.weight }),
      animal_type: kind,
      sex: "hembra",
    });
  }
}

/** Calvings of the first female that lives past her own birth; answers her and her last calving. */
async function buildBirths(plan: FarmPlan, tag: string, females: Life[]) {
  const mother = females.find((l) => l.end > l.start);
  if (!mother || plan.births.length === 0) return null;
  const days = plan.births
    .map((b) => within(mother.start + 1, mother.end, b.at))
    .sort((a, b) => a - b);
  for (const [i, b] of plan.births.entries())
    await registerGenealogyBirth(
      registrationInput({
        ...emptyBirthForm(dayText(days[i])),
        child_code: b.named ? `${tag}-CRIA-${i}` : "",
        sex: b.sex,
        animal_type: mother.type,
        observation: b.observation,
        mother_reference: mother.code,
        mother_animal_id: mother.id,
      }),
    );
  return { ...mother, calving: days[days.length - 1] };
}

/** Heats, services and checks on the cycle the last calving opened, in date order. */
async function buildCycle(plan: FarmPlan, mother: Life & { calving: number }) {
  if (plan.reproduction.length === 0) return;
  const cycle = (await getReproductionDashboard()).find(
    (c) => c.mother_animal_id === mother.id && !c.closed_at,
  );
  if (!cycle) throw new Error(`no open cycle for ${mother.code}`);
  const events = plan.reproduction
    .map((e) => ({ ...e, day: within(mother.calving, mother.end, e.at) }))
    .sort((a, b) => a.day - b.day);
  // A check follows a service of the cycle: one planned before any is the service itself. Once
  // a check found her pregnant, the cycle only takes notes (a new service needs a loss first).
  let served = false;
  let pregnant = false;
  for (const e of events) {
    const type: string = pregnant
      ? "cycle_note"
      : e.type === "pregnancy_check" && !served
        ? "service"
        : e.type;
    served ||= type === "service";
    pregnant ||= type === "pregnancy_check" && e.result === "positive";
    await registerReproductionEvent({
      cycleId: cycle.id,
      motherAnimalId: mother.id,
      eventType: type as ReproductionEventType,
      eventDate: dayText(e.day),
      serviceMode: type === "service" ? (e.mode as ServiceMode) : null,
      sireLabel: type === "service" ? "Toro" : null,
      pregnancyCheckMethod: type === "pregnancy_check" ? "palpation" : null,
      pregnancyCheckResult:
        type === "pregnancy_check" ? (e.result as PregnancyCheckResult) : null,
      notes: e.notes,
    });
  }
}

/** A pregnancy told of the last female, her palpations, and the farm's reproduction settings. */
async function buildPregnancies(plan: FarmPlan, females: Life[]) {
  const female = females[females.length - 1];
  if (female && plan.pregnancy)
    await registerPregnancy({
      motherAnimalId: female.id,
      serviceDate: dayText(within(female.start, female.end, plan.pregnancy.at)),
      sireLabel: plan.pregnancy.sire,
      notes: plan.pregnancy.notes,
    });
  if (female)
    for (const p of plan.palpations)
      await recordPalpation({
        animalId: female.id,
        palpationDate: dayText(within(female.start, female.end, p.at)),
        result: p.pregnant ? "prenada" : "vacia",
        gestationMonths: p.pregnant ? p.months : null,
        notes: p.notes,
      });
  const c = plan.reproductionConfig;
  if (c)
    await saveReproductionConfig({
      vacuno: { vwpDays: c.vacuno },
      bufala: { vwpDays: c.bufala },
      estrusCycleDays: c.estrus,
      firstPregnancyCheckDays: c.firstCheck,
      pregnancyRecheckDays: c.recheck,
      visibilityWindowDays: c.window,
    });
}

/** The fattening pens: lots, animals with their weighings, health, moves and exits within their stay. */
async function buildCeba(plan: FarmPlan, farm: string, tag: string) {
  for (const [i, label] of plan.categories.entries())
    await addCebaCategory(farm, i % 2 ? "bufalo" : "vacuno", label, 10 + i);
  const lots: string[] = [];
  for (const [i, l] of plan.cebaLots.entries())
    lots.push(
      (
        await saveCebaLote({
          name: `${tag} Ceba ${i}`,
          owner: "Propias",
          description: l.text,
          target_weight_kg: l.target,
        })
      ).name,
    );
  const sold: CebaExitEntry[] = [];
  const dead: CebaExitEntry[] = [];
  for (const [i, c] of plan.ceba.entries()) {
    const entry = within(0, LAST, c.entry);
    const end = c.exit ? within(entry, LAST, c.exit.at) : LAST;
    const animal = await saveCebaAnimal({
      tag_number: `${tag}-C${i}`,
      animal_type: "vacuno",
      sex: "macho",
      category: "novillo",
      origin: "comprado",
      purchase_info: {},
      entry_date: dayText(entry),
      entry_weight: c.weight,
      entry_age_months: c.age,
      current_lote: lots[0],
      notes: c.notes,
    });
    for (const w of c.weighed)
      await saveCebaWeighing({
        animal_id: animal.id,
        date: dayText(within(entry, end, w.at)),
        weight: w.weight,
        notes: c.notes,
      });
    for (const h of c.health)
      await saveCebaHealthEvent({
        animal_id: animal.id,
        type: h.type,
        date: dayText(within(entry, end, h.at)),
        product: h.product,
        dose: h.dose,
        withdrawal_days: h.withdrawal,
        next_due_date: h.nextDue,
        notes: c.notes,
      });
    if (c.moved !== null)
      await moveCebaAnimals(
        [animal.id],
        lots[0],
        lots[1] ?? null,
        dayText(within(entry, end, c.moved)),
        c.notes,
      );
    if (c.exit)
      (c.exit.sold ? sold : dead).push({
        id: animal.id,
        status: c.exit.sold ? "vendido" : "muerto",
        exit_date: dayText(end),
        exit_weight: c.exit.weight,
        ...(c.exit.reason === null ? {} : { exit_reason: c.exit.reason }),
      });
  }
  if (sold.length > 0)
    await registerCebaExit(sold, {
      buyer_name: "Frigorífico",
      price_per_kg: 2.1,
      currency: "USD",
    });
  if (dead.length > 0) await registerCebaExit(dead, null);
}

/** Milk sales, buyers and their prices, expenses. */
async function buildMoney(client: SupabaseClient, own: Row, plan: FarmPlan) {
  await put(
    client,
    "sales",
    plan.sales.map((s) => ({
      ...own,
      fecha_inicio: dayText(within(0, LAST, s.from)),
      fecha_cierre: dayText(within(0, LAST, s.from)),
      litros: s.litros,
      tipo: "Vaca",
      precio_cop: s.cop,
      precio_usd: s.usd,
      tasa_bcv: s.bcv,
    })),
  );
  for (const b of plan.buyers) {
    const [id] = await put(client, "buyers", [{ ...own, name: b.name }]);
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
      date: dayText(within(0, LAST, e.date)),
      category: "Otros",
      description: e.text,
      amount_cop: e.amount,
    })),
  );
}

/** Employees, a loan each may have with its repayments, and their payroll with its deductions. */
async function buildPeople(plan: FarmPlan) {
  for (const [i, p] of plan.people.entries()) {
    const started = within(0, LAST, p.started);
    const employee = await saveEmployee({
      id: `temp_${i}`,
      nombre: p.name,
      documento: "",
      cargo: "Vaquero",
      fecha_ingreso: dayText(started),
      activo: true,
      salario_cop: p.salary,
      salario_usd_efectivo: 0,
      salario_bs: 0,
    });
    // The balance in cents, as the database keeps it.
    let owed = 0;
    let loanId: string | null = null;
    if (p.loan) {
      const loan = await saveEmployeeLoan({
        id: `temp_loan_${i}`,
        personnel_id: employee.id,
        fecha: dayText(started),
        monto: p.loan.amount,
        descripcion: "Adelanto",
        saldo_pendiente: p.loan.amount,
        pagos: [],
      });
      loanId = loan.id;
      owed = cents(p.loan.amount);
      for (const share of p.loan.repaid) {
        const part = Math.floor((owed * share) / 1000);
        if (part === 0) continue;
        await addLoanPayment(loan.id, {
          fecha: dayText(started),
          monto: part / 100,
        });
        owed -= part;
      }
    }
    for (const [j, pay] of p.paid.entries()) {
      const day = dayText(within(started, LAST, pay.at));
      // What the deduction may take: the debt, and the salary left after the days off (less a
      // cent for the database's rounding of that discount).
      const left = Math.max(
        0,
        Math.floor((cents(p.salary) * (15 - pay.daysOff)) / 15) - 100,
      );
      const deduction = loanId
        ? Math.floor((Math.min(owed, left) * pay.deduct) / 1000)
        : 0;
      await processPayrollPayment({
        employee,
        period: `${day.slice(0, 7)}-Q${j + 1}`,
        daysNotWorked: pay.daysOff,
        deduction: deduction / 100,
        notes: pay.notes,
        paymentDate: day,
      });
      owed -= deduction;
    }
  }
}

/** Pastures and their plan, supplies, documents, report presets. */
async function buildPlaces(
  client: SupabaseClient,
  own: Row,
  plan: FarmPlan,
  tag: string,
  lote: (i: number) => string,
) {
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
      fecha: m.day === null ? null : dayText(within(0, LAST, m.day)),
      position: { x: i, y: 2 },
    })),
  );
  for (const [i, s] of plan.supplies.entries()) {
    const [shelf] = await put(client, "supply_shelves", [
      { ...own, id: `${tag}-est-${i}`, label: `Estante ${i}` },
    ]);
    const [id] = await put(client, "supplies", [
      {
        ...own,
        id: `${tag}-ins-${i}`,
        shelf_id: shelf,
        name: s.name,
        category: "Medicina",
        quantity: s.quantity,
        unit: "Frasco",
        min_stock: 0,
        cost_avg: s.cost,
        expiry_date: s.expiry,
      },
    ]);
    if (s.moved !== null)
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
      shelf_id: docShelf,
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
}

/** Calendar notes (with and without an hour) and activities with their tasks. */
async function buildDiary(plan: FarmPlan, animal: Life | undefined) {
  for (const n of plan.notes)
    await saveCalendarEntry({
      entry_date: dayText(
        within(animal?.start ?? 0, animal?.end ?? LAST, n.day),
      ),
      format: n.time ? "event" : "note",
      origin: "manual",
      related_module: animal ? "animals" : null,
      related_entity_id: animal?.id ?? null,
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
  for (const a of plan.activities)
    await saveActivity({
      date: "05/02/2026",
      title: a.title,
      tasks: [{ text: a.title || "tarea", done: a.done }] as never,
      notes: a.notes,
      status: "pending",
    });
}

/** A lot's treatments, and the cases of the first animal with their applications, within its life. */
async function buildHealth(
  client: SupabaseClient,
  own: Row,
  plan: FarmPlan,
  tag: string,
  lote: (i: number) => string,
  animal: Life | undefined,
) {
  await put(
    client,
    "treatments",
    plan.treatments.map((t) => ({
      ...own,
      fecha_aplicacion: dayText(within(0, LAST, t.date)),
      cantidad: 1,
      lote: lote(0),
      tipo: "Vacuna",
      medicamento: t.medicine,
      dias_reaplicacion: 0,
      fecha_proxima: t.next,
      validacion: t.checked,
    })),
  );
  if (!animal) return;
  for (const c of plan.cases) {
    const start = dayText(within(animal.start, animal.end, c.start));
    const [id] = await put(client, "active_treatments", [
      {
        ...own,
        animal_id: `${tag}-A0`,
        animal_type: "Vacuno",
        lote: lote(0),
        diagnostico: c.diagnosis,
        descripcion: "",
        fecha_inicio: start,
        duracion_dias: c.days,
        estado: "activo",
        medicamentos:
          c.medicines === "none"
            ? []
            : c.medicines === "odd"
              ? [null, { nombre: "Penicilina", dosis: "10 ml" }]
              : [{ nombre: "Penicilina", dosis: "10 ml" }],
        responsible: "",
      },
    ]);
    // At noon: the same day in the farm's time zone as in UTC.
    await put(
      client,
      "treatment_applications",
      c.given.map((aplicado, j) => ({
        treatment_id: id,
        fecha: `${start}T1${j}:00:00+00:00`,
        aplicado,
        notas: null,
      })),
    );
  }
}
