// A small farm with a row in every table the backup reads, linked the way the screens link them,
// with fixed ids and times so that its backup document is the same on every run.
import type { SupabaseClient } from "@supabase/supabase-js";
import { must } from "./farmCloud";

/** A fixed uuid per number, and its prefix per farm so two seeded farms never share ids. */
export const fixedId = (farmTag: number, n: number) =>
  `0000000${farmTag}-0000-4000-8000-${String(n).padStart(12, "0")}`;

const T1 = "2026-03-01T10:00:00+00:00";
const T2 = "2026-03-02T11:30:00+00:00";

export async function seedBackupFarm(
  client: SupabaseClient,
  userId: string,
  farm: string,
  births: (rows: Record<string, unknown>[]) => Promise<void>,
  tag = 1,
): Promise<void> {
  const id = (n: number) => fixedId(tag, n);
  const own = { user_id: userId, hacienda_id: farm };
  const put = (table: string, rows: Record<string, unknown>[]) =>
    must(client.from(table).insert(rows.map((row) => ({ ...own, ...row }))));
  const putBare = (table: string, rows: Record<string, unknown>[]) =>
    must(client.from(table).insert(rows));

  await put("lotes", [
    { id: id(30), nombre: "Ordeño", color: "#22c55e", tipo: "produccion" },
  ]);
  await put("animals", [
    {
      id: id(1),
      code: "VACA-1",
      sex: "hembra",
      current_lote: "Ordeño",
      current_lote_id: id(30),
    },
    { id: id(31), code: "BECE-2", sex: "macho", mother_animal_id: id(1) },
  ]);
  await put("animal_breed_composition", [
    {
      id: id(32),
      animal_id: id(1),
      breed_name: "Gyr",
      percentage: 50,
      source: "manual",
    },
  ]);
  await put("animal_events", [
    {
      id: id(33),
      animal_id: id(1),
      event_type: "nota",
      occurred_at: "2026-02-01",
      source_module: "animales",
      payload: { texto: "Revisada" },
    },
  ]);
  await put("expenses", [
    {
      id: `${tag}-gas-1`,
      date: "2026-02-03",
      category: "Alimento",
      description: "Sal mineral",
      amount_cop: 150000,
    },
  ]);
  await put("document_shelves", [
    { id: `${tag}-est-d1`, label: "Papeles", order: 1 },
  ]);
  await put("documents", [
    {
      id: `${tag}-doc-1`,
      title: "Guía de movilización",
      type: "guia",
      shelf_id: `${tag}-est-d1`,
    },
  ]);
  await put("sales", [
    {
      id: `${tag}-ven-1`,
      fecha_inicio: "2026-02-01",
      fecha_cierre: "2026-02-07",
      litros: 820,
      tipo: "Vaca",
      precio_cop: 1450.5,
      precio_usd: 0.36,
      tasa_bcv: 36.5,
      tasa_p2p: null,
      tasa_cop: 4010,
    },
    {
      id: `${tag}-ven-2`,
      fecha_inicio: "2026-02-08",
      fecha_cierre: "2026-02-14",
      litros: 300,
      tipo: "Búfala",
      precio_cop: 2100,
      precio_usd: 0.52,
      deleted_at: T1,
    },
  ]);
  await put("treatments", [
    {
      id: id(20),
      fecha_aplicacion: "2026-01-10",
      cantidad: 12,
      lote: "Ordeño",
      tipo: "Vacuna",
      medicamento: 'Aftosa "A"',
      dias_reaplicacion: 180,
      fecha_proxima: "2026-07-09",
      validacion: true,
    },
    {
      id: id(21),
      fecha_aplicacion: "2026-01-11",
      cantidad: 0,
      lote: "Horras",
      tipo: "Desparasitante",
      medicamento: "Ivermectina",
      dias_reaplicacion: 0,
      fecha_proxima: null,
      validacion: null,
    },
  ]);
  await put("inventory_movements", [
    {
      id: id(22),
      date: "2026-01-05",
      quantity: 3,
      lote: "Mautas",
      owner: "Terval",
      action: "Entrada",
      observation: "Compra\nferia",
      weight: 310.5,
      sex: "hembra",
      animal_type: "Vaca",
    },
    {
      id: id(23),
      date: "2026-01-06",
      quantity: 1,
      lote: "Mautas",
      owner: "Terval",
      action: "Salida",
      observation: null,
      weight: null,
      sex: null,
      animal_type: "Vaca",
    },
  ]);
  // Births are written by the database's own functions; the seed puts them in directly.
  await births(
    [
      {
        id: id(2),
        date: "2026-01-20",
        sex: "macho",
        mother_id: "VACA-1",
        father_id: "TORO-9",
        animal_type: "vacuno",
        weight: 32,
        condition: "Sano",
        observation: "Parto normal",
        photo_path: null,
      },
    ].map((row) => ({ ...own, ...row })),
  );
  await put("personnel", [
    {
      id: `${tag}-per-1`,
      nombre: "José Pérez",
      documento: "V-123",
      cargo: "Ordeñador",
      fecha_ingreso: "2025-05-01",
      fecha_inicio: "2025-05-01",
      activo: true,
      salario_cop: 1200000,
      salario_usd_efectivo: 50,
      pago_cop_monto: 1200000,
      pago_usd_monto: 50,
      pago_bs_monto: 10,
    },
    {
      id: `${tag}-per-2`,
      nombre: "Ana Ruiz",
      documento: "V-456",
      cargo: "Vaquera",
      fecha_ingreso: null,
      fecha_inicio: "2024-03-01",
      activo: false,
      salario_cop: null,
      pago_cop_monto: 900000,
      salario_usd_efectivo: 0,
      pago_usd_monto: 0,
      pago_bs_monto: 0,
    },
  ]);
  await put("payroll_payments", [
    {
      id: `${tag}-nom-1`,
      personnel_id: `${tag}-per-1`,
      periodo: "2026-02-Q1",
      fecha_pago: "2026-02-15",
      salario_base_cop: 600000,
      salario_usd_efectivo: 25,
      dias_no_trabajados: 2,
      descuento_dias: 40000,
      abono_prestamo: 50000,
      total_neto_cop: 510000,
      total_neto_usd: 25,
      notas: "Descuento por préstamo",
      monto_bs: 0,
      neto_bs: 0,
    },
  ]);
  await put("loans", [
    {
      id: `${tag}-pre-1`,
      personnel_id: `${tag}-per-1`,
      fecha: "2026-01-15",
      monto_original: 500,
      monto_pendiente: 450,
      moneda: "COP",
      descripcion: "Adelanto",
    },
  ]);
  await putBare("loan_payments", [
    {
      id: `${tag}-pag-1`,
      loan_id: `${tag}-pre-1`,
      fecha: "2026-02-15",
      monto: 50,
      payroll_id: `${tag}-nom-1`,
    },
  ]);
  await put("supply_shelves", [
    {
      id: `${tag}-est-1`,
      label: "Veterinaria",
      icon: "💉",
      color: "#ff0000",
      description: "Medicinas",
    },
  ]);
  await put("supplies", [
    {
      id: `${tag}-ins-1`,
      shelf_id: `${tag}-est-1`,
      name: "Ivermectina 1%",
      category: "Medicina",
      quantity: 4,
      unit: "Frasco",
      min_stock: 2,
      icon_type: "tool_icon",
      description: "500 ml",
      expiry_date: "2027-01-01",
    },
  ]);
  await put("supply_movements", [
    {
      id: `${tag}-mov-1`,
      supply_id: `${tag}-ins-1`,
      type: "salida",
      quantity: 1,
      date: "2026-02-01",
      reason: "Desparasitación",
    },
  ]);
  await put("potrero_maps", [
    {
      id: id(3),
      name: "default",
      dxf_data: {
        entities: [
          {
            type: "LINE",
            points: [
              [0, 0],
              [10, 5.5],
            ],
          },
        ],
        empty: {},
        none: [],
      },
    },
  ]);
  await put("potreros", [
    {
      id: `${tag}-pot-1`,
      map_id: id(3),
      nombre: "La Vega",
      color: "#22c55e",
      polygon: [
        [0, 0],
        [1, 0],
        [1, 1],
      ],
      position: { x: 1, y: 2 },
      dxf_entity_ids: ["e1"],
      area_hectareas: 12.5,
    },
    {
      id: `${tag}-pot-2`,
      map_id: id(3),
      nombre: "El Alto",
      color: "#0000ff",
      polygon: [],
      position: null,
      dxf_entity_ids: [],
      area_hectareas: 3,
    },
  ]);
  await put("potrero_assignments", [
    {
      id: `${tag}-asg-1`,
      potrero_id: `${tag}-pot-1`,
      lote: "Ordeño",
      fecha_entrada: "2026-02-01",
      fecha_rotacion_programada: "2026-02-20",
      notas: "Pasto alto",
    },
  ]);
  await put("potrero_rotation_history", [
    {
      id: `${tag}-rot-1`,
      lote: "Ordeño",
      potrero_origen_id: `${tag}-pot-2`,
      potrero_destino_id: `${tag}-pot-1`,
      fecha: "2026-02-01",
      dias_en_potrero: 21,
    },
  ]);
  await put("potrero_markers", [
    {
      id: `${tag}-mar-1`,
      titulo: "Bebedero roto",
      descripcion: "Revisar",
      icono: "💧",
      tipo: "nota",
      estado: "pendiente",
      fecha: "2026-02-03",
      position: { lat: 8.1, lng: -66.2 },
      created_at: T1,
    },
  ]);
  await put("buyers", [
    { id: `${tag}-buy-1`, name: "Lácteos El Prado" },
    { id: `${tag}-buy-2`, name: "Quesera Sin Precios" },
  ]);
  await putBare("buyer_pricing", [
    {
      buyer_id: `${tag}-buy-1`,
      milk_type: "vaca",
      tipo: "General",
      precio: 1450,
      porcentaje: 0,
    },
    {
      buyer_id: `${tag}-buy-1`,
      milk_type: "bufala",
      tipo: "Premium",
      precio: 2100.25,
      porcentaje: 5,
    },
  ]);
  await put("activities", [
    {
      id: id(4),
      date: "2026-02-10",
      title: "Vacunar mautas",
      tasks: [{ text: "Comprar vacuna", done: true }],
      notes: "Urgente",
      status: "pending",
    },
  ]);
  await put("calendar_entries", [
    {
      id: id(5),
      entry_date: "2026-02-11",
      format: "checklist",
      origin: "manual",
      related_entity_id: null,
      related_module: null,
      title: "Revisar cercas",
      content: "Potrero norte",
      tasks: [{ text: "Alambre", done: false }],
      event_time: "08:30:00",
      duration_minutes: 45,
      color: "blue",
      pinned: true,
      rotation: -2,
      status: "pending",
      locked: false,
      created_at: T1,
      updated_at: T2,
      archived_at: null,
    },
    {
      // A note saved without an hour.
      id: id(40),
      entry_date: "2026-02-12",
      format: "note",
      origin: "manual",
      related_entity_id: null,
      related_module: null,
      title: "Llamar al veterinario",
      content: "",
      tasks: [],
      event_time: null,
      duration_minutes: null,
      color: "yellow",
      pinned: false,
      rotation: 0,
      status: "pending",
      locked: false,
      created_at: T1,
      updated_at: T2,
      archived_at: null,
    },
  ]);
  await put("ceba_lotes", [
    {
      id: id(6),
      name: "Ceba Norte",
      owner: "Terval",
      description: "Novillos",
      is_active: true,
    },
  ]);
  await put("ceba_animals", [
    {
      id: id(7),
      tag_number: "C-001",
      animal_type: "vacuno",
      sex: "macho",
      category: "novillo",
      origin: "nacido_finca",
      birth_id: id(2),
      purchase_info: {},
      entry_date: "2026-01-22",
      entry_weight: 210,
      entry_age_months: 8,
      current_lote: "Ceba Norte",
      status: "vendido",
      exit_date: "2026-03-01",
      exit_weight: 420.5,
      exit_reason: "venta",
      notes: "Buen peso",
    },
    {
      id: id(8),
      tag_number: "C-002",
      animal_type: "bufalo",
      sex: "hembra",
      category: "maute",
      origin: "comprado",
      birth_id: null,
      purchase_info: { seller: "Finca X", price: 900 },
      entry_date: "2026-01-03",
      entry_weight: 180,
      entry_age_months: null,
      current_lote: "Ceba Norte",
      status: "activo",
      exit_date: null,
      exit_weight: null,
      exit_reason: null,
      notes: null,
    },
  ]);
  await put("ceba_weighings", [
    {
      id: id(9),
      animal_id: id(7),
      date: "2026-02-01",
      weight: 300.5,
      body_condition: 3,
      notes: "Bien",
    },
    {
      id: id(10),
      animal_id: id(8),
      date: "2026-02-01",
      weight: 200,
      body_condition: null,
      notes: null,
    },
  ]);
  await put("ceba_sales", [
    {
      id: id(11),
      date: "2026-03-01",
      buyer_name: "Frigorífico Sur",
      total_animals: 1,
      total_weight: 420.5,
      price_per_kg: 2.1,
      total_price: 883.05,
      currency: "USD",
      notes: "Contado",
    },
  ]);
  await put("ceba_sale_animals", [
    { id: id(12), sale_id: id(11), animal_id: id(7), exit_weight: 420.5 },
  ]);
  await put("milk_lactation_periods", [
    {
      id: id(13),
      animal_id: id(1),
      birth_id: id(2),
      calving_date: "2026-01-20",
      dry_off_date: null,
      status: "active",
      species: "vacuno",
      notes: "Primera",
      created_at: T1,
      updated_at: T2,
    },
  ]);
  await put("milk_weighing_records", [
    {
      id: id(14),
      animal_id: id(1),
      lactation_id: id(13),
      date: "2026-02-02",
      am_liters: 0,
      pm_liters: 6.5,
      calf_size: "sin_becerro",
      calf_present: false,
      milking_type: "simple",
      notes: "Mañana",
      created_at: T1,
      updated_at: T2,
    },
  ]);
  await put("active_treatments", [
    {
      id: id(15),
      animal_id: "VACA-1",
      animal_type: "Vacuno",
      lote: "Ordeño",
      diagnostico: "Mastitis",
      descripcion: "Cuarto trasero",
      fecha_inicio: "2026-02-05",
      duracion_dias: 5,
      estado: "activo",
      medicamentos: [{ nombre: "Penicilina", dosis: "10 ml" }],
      responsible: "José",
    },
  ]);
  await putBare("treatment_applications", [
    {
      id: id(16),
      treatment_id: id(15),
      fecha: T1,
      aplicado: true,
      notas: "Primera dosis",
    },
    {
      id: id(17),
      treatment_id: id(15),
      fecha: T2,
      aplicado: false,
      notas: null,
    },
  ]);
  await putBare("animal_identifiers", [
    {
      id: id(41),
      user_id: userId,
      animal_id: id(1),
      identifier: "CHIP-0042",
      identifier_type: "chip",
    },
    {
      id: id(42),
      user_id: userId,
      animal_id: id(1),
      identifier: "H-7",
      identifier_type: null,
    },
  ]);
  await putBare("ceba_categories", [
    {
      id: id(43),
      hacienda_id: farm,
      animal_type: "vacuno",
      slug: "novillo_gordo",
      label: "Novillo gordo",
      position: 0,
    },
    {
      id: id(44),
      hacienda_id: farm,
      animal_type: "bufalo",
      slug: "bubillo",
      label: "Bubillo",
      position: 3,
    },
  ]);
  await put("report_presets", [
    {
      id: id(45),
      module_id: "milk",
      name: "Semana",
      config: { range: "7d" },
      is_shared: true,
    },
  ]);
  await put("module_feature_flags", [
    { id: id(46), feature_code: "ceba", enabled: true },
  ]);
}
