// The "normalized-v2" backup document: which tables it reads and how each row becomes a member.
import {
  childRows,
  copy,
  copyAll,
  firstOf,
  num,
  numFirst,
  numOrNull,
  numOrNullWhenZero,
  type Row,
  AS_STORED,
  STORED,
  VALUES,
} from './rowRules';

export type BackupRows = Record<string, Row[]>;

/** One list of the document: its member name, its table and the columns a read asks for. */
export interface BackupList {
  member: string;
  table: string;
  select: string;
  toMember: (row: Row) => Row;
  /** False for a table of the farm without an owner column: its rows are read by farm alone. */
  byUser?: boolean;
}

const copied =
  (...keys: string[]) =>
  (row: Row) =>
    copyAll(row, keys);

function personnel(row: Row): Row {
  return {
    ...copyAll(row, ['id', 'nombre', 'documento', 'cargo']),
    fecha_ingreso: firstOf(row, 'fecha_ingreso', 'fecha_inicio'),
    fecha_inicio: firstOf(row, 'fecha_inicio', 'fecha_ingreso'),
    fecha_salida: copy(row, 'fecha_salida'),
    activo: copy(row, 'activo'),
    salario_cop: numFirst(row, 'salario_cop', 'pago_cop_monto'),
    salario_usd_efectivo: numFirst(row, 'salario_usd_efectivo', 'pago_usd_monto'),
    pago_cop_monto: numFirst(row, 'pago_cop_monto', 'salario_cop'),
    pago_cop_pct: num(row, 'pago_cop_pct', 100),
    pago_usd_monto: numFirst(row, 'pago_usd_monto', 'salario_usd_efectivo'),
    pago_usd_pct: num(row, 'pago_usd_pct'),
    pago_bs_monto: num(row, 'pago_bs_monto'),
    pago_bs_pct: num(row, 'pago_bs_pct'),
  };
}

function payroll(row: Row): Row {
  return {
    ...copyAll(row, ['id', 'personnel_id', 'periodo', 'fecha_pago']),
    salario_base_cop: numFirst(row, 'salario_base_cop', 'monto_cop'),
    salario_usd_efectivo: numFirst(row, 'salario_usd_efectivo', 'monto_usd'),
    dias_no_trabajados: numFirst(row, 'dias_no_trabajados', 'dias_perdidos'),
    descuento_dias: num(row, 'descuento_dias'),
    abono_prestamo: num(row, 'abono_prestamo'),
    total_neto_cop: numFirst(row, 'total_neto_cop', 'neto_cop'),
    total_neto_usd: numFirst(row, 'total_neto_usd', 'neto_usd'),
    notas: firstOf(row, 'notas', 'nota_deducciones'),
    monto_cop: numFirst(row, 'monto_cop', 'salario_base_cop'),
    monto_usd: numFirst(row, 'monto_usd', 'salario_usd_efectivo'),
    monto_bs: num(row, 'monto_bs'),
    dias_perdidos: numFirst(row, 'dias_perdidos', 'dias_no_trabajados'),
    otras_deducciones: num(row, 'otras_deducciones'),
    nota_deducciones: firstOf(row, 'nota_deducciones', 'notas'),
    neto_cop: numFirst(row, 'neto_cop', 'total_neto_cop'),
    neto_usd: numFirst(row, 'neto_usd', 'total_neto_usd'),
    neto_bs: num(row, 'neto_bs'),
    estado: copy(row, 'estado'),
  };
}

function loan(row: Row): Row {
  const moneda = row.moneda;
  return {
    ...copyAll(row, ['id', 'personnel_id', 'fecha']),
    monto_original: numFirst(row, 'monto_original', 'monto'),
    monto_pendiente: numFirst(row, 'monto_pendiente', 'saldo_pendiente', 'monto_original', 'monto'),
    monto: numFirst(row, 'monto', 'monto_original'),
    saldo_pendiente: numFirst(row, 'saldo_pendiente', 'monto_pendiente', 'monto'),
    moneda: moneda !== undefined && moneda !== null ? moneda : 'COP',
    ...copyAll(row, ['tasa_cambio', 'descripcion']),
    pagos: childRows(row, 'loan_payments').map((p) =>
      withRest(copyAll(p, ['fecha', 'monto', 'payroll_id']), p, ['loan_id']),
    ),
  };
}

function buyer(row: Row): Row {
  return {
    name: copy(row, 'name'),
    pricing: childRows(row, 'buyer_pricing').map((price) =>
      withRest(
        {
          milk_type: price.milk_type === 'bufala' ? 'bufala' : 'vaca',
          tipo: price.tipo === undefined || price.tipo === null ? 'General' : String(price.tipo),
          precio: num(price, 'precio'),
          porcentaje: num(price, 'porcentaje'),
        },
        price,
        ['buyer_id'],
      ),
    ),
  };
}

function supply(row: Row): Row {
  return {
    ...copyAll(row, ['id', 'shelf_id', 'name', 'category']),
    quantity: num(row, 'quantity'),
    unit: copy(row, 'unit'),
    min_stock: num(row, 'min_stock'),
    cost_avg: numOrNullWhenZero(row, 'cost_avg'),
    ...copyAll(row, ['icon_type', 'description', 'expiry_date']),
  };
}

function supplyMovement(row: Row): Row {
  return {
    ...copyAll(row, ['id', 'supply_id', 'type']),
    quantity: num(row, 'quantity'),
    ...copyAll(row, ['date', 'reason', 'related_animal_id']),
    cost_total: numOrNullWhenZero(row, 'cost_total'),
  };
}

function cebaAnimal(row: Row): Row {
  return {
    ...copyAll(row, [
      'id',
      'tag_number',
      'animal_type',
      'sex',
      'category',
      'origin',
      'birth_id',
      'purchase_info',
      'entry_date',
    ]),
    entry_weight: num(row, 'entry_weight'),
    ...copyAll(row, ['entry_age_months', 'current_lote', 'status', 'exit_date']),
    exit_weight: numOrNullWhenZero(row, 'exit_weight'),
    ...copyAll(row, ['exit_reason', 'notes']),
  };
}

function cebaSale(row: Row): Row {
  return {
    ...copyAll(row, ['id', 'date', 'buyer_name']),
    total_animals: num(row, 'total_animals'),
    total_weight: num(row, 'total_weight'),
    price_per_kg: num(row, 'price_per_kg'),
    total_price: num(row, 'total_price'),
    ...copyAll(row, ['currency', 'notes']),
    animals: childRows(row, 'ceba_sale_animals').map((animal) =>
      withRest({ animal_id: copy(animal, 'animal_id'), exit_weight: num(animal, 'exit_weight') }, animal, [
        'sale_id',
      ]),
    ),
  };
}

// The lists that can hold a million rows build their members with Object.assign: spreading one
// built object into another costs several times more, per row.
function milkRecord(row: Row): Row {
  return Object.assign(
    copyAll(row, ['id', 'animal_id', 'lactation_id', 'date']),
    {
      am_liters: numOrNull(row, 'am_liters'),
      pm_liters: numOrNull(row, 'pm_liters'),
      total_liters: numOrNull(row, 'total_liters'),
    },
    copyAll(row, ['calf_size', 'calf_present', 'milking_type', 'notes', 'created_at', 'updated_at']),
  );
}

function activeTreatment(row: Row): Row {
  return {
    ...copyAll(row, ['id', 'animal_id', 'animal_type', 'lote', 'diagnostico', 'descripcion', 'fecha_inicio']),
    duracion_dias: num(row, 'duracion_dias'),
    ...copyAll(row, ['estado', 'medicamentos', 'responsible']),
    applications: childRows(row, 'treatment_applications').map((a) =>
      withRest(copyAll(a, ['id', 'fecha', 'aplicado', 'notas']), a, ['treatment_id']),
    ),
  };
}

/** Columns no exported row carries: the account, the farm and the profile stamp are the receiver's. */
const NEVER_EXPORTED = new Set(['user_id', 'hacienda_id', 'created_by_profile_id']);

/**
 * After a list's own members, the row's other columns (its id among them), so a restore can
 * rebuild the row whole and know it again. Embedded child lists and the child's link to its
 * parent are the document's nesting, not members.
 */
export function withRest(member: Row, row: Row, skip: readonly string[] = []): Row {
  const out: Row = Object.assign({}, member);
  const stored: Row = {};
  for (const key of Object.keys(row)) {
    if (NEVER_EXPORTED.has(key) || skip.includes(key)) continue;
    if (!(key in out)) out[key] = row[key];
    else if (!sameJson(out[key], row[key] ?? null)) stored[key] = row[key];
  }
  // The stored values of the columns whose member the format writes otherwise, so a restore
  // writes back exactly what was read.
  if (Object.keys(stored).length > 0) out[STORED] = stored;
  return out;
}

/** JSON that stands as it is: text, a boolean, null or a finite number. */
const plainJson = (value: unknown) =>
  value === null ||
  typeof value === 'string' ||
  typeof value === 'boolean' ||
  (typeof value === 'number' && Number.isFinite(value));

/**
 * Whether the two values are written alike in JSON. Most members are the very value read: their
 * text is made only where one of them is a list, an object or a number JSON cannot hold (every
 * member of a million rows is compared).
 */
function sameJson(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (plainJson(a) && plainJson(b)) return false;
  return JSON.stringify(a) === JSON.stringify(b);
}

const EMBEDDED = [
  'loan_payments',
  'buyer_pricing',
  'ceba_sale_animals',
  'treatment_applications',
  'animal_identifiers',
];

const list = (
  member: string,
  table: string,
  toMember: (row: Row) => Row,
  select = '*',
  byUser = true,
  after: (row: Row) => Row = () => ({}),
): BackupList => ({
  member,
  table,
  select,
  toMember: (row) => Object.assign(withRest(toMember(row), row, EMBEDDED), after(row)),
  ...(byUser ? {} : { byUser }),
});

/** An animal's identifiers (ear tags, chips, brands) ride inside the animal, after its columns. */
const animalIdentifiers = (row: Row): Row => ({
  identifiers: childRows(row, 'animal_identifiers').map((i) => withRest({}, i, ['animal_id'])),
});
const WHOLE_ROW_SHAPES: Record<string, { after: (row: Row) => Row; select: string }> = {
  animals: { after: animalIdentifiers, select: '*, animal_identifiers(*)' },
};

/** The lists that follow the first 25: whole rows of the farm's other tables. */
export const WHOLE_ROW_LISTS: readonly [member: string, table: string][] = [
  ['lotes', 'lotes'],
  ['animals', 'animals'],
  ['breed_shares', 'animal_breed_composition'],
  ['animal_events', 'animal_events'],
  ['animal_deaths', 'animal_deaths'],
  ['weaning_events', 'weaning_events'],
  ['reproduction_cycles', 'reproduction_cycles'],
  ['reproduction_events', 'reproduction_events'],
  ['pregnancy_records', 'pregnancy_records'],
  ['palpation_records', 'palpation_records'],
  ['ceba_health_events', 'ceba_health_events'],
  ['ceba_lot_transfers', 'ceba_lot_transfers'],
  ['document_shelves', 'document_shelves'],
  ['documents', 'documents'],
  ['expenses', 'expenses'],
  ['reproduction_config', 'reproduction_config'],
];

/**
 * Whole rows of the farm's lists the document gained last: the fattening categories (kept by
 * farm, without an owner column), the saved report presets and the modules switched on.
 */
export const LATER_LISTS: readonly [member: string, table: string, byUser: boolean][] = [
  ['ceba_categories', 'ceba_categories', false],
  ['report_presets', 'report_presets', true],
  ['module_feature_flags', 'module_feature_flags', true],
];

/** The document's lists in the order it writes them. */
export const BACKUP_LISTS: readonly BackupList[] = [
  list(
    'sales',
    'sales',
    copied(
      'fecha_inicio',
      'fecha_cierre',
      'litros',
      'tipo',
      'precio_cop',
      'precio_usd',
      'tasa_bcv',
      'tasa_p2p',
      'tasa_cop',
    ),
  ),
  list(
    'treatments',
    'treatments',
    copied(
      'fecha_aplicacion',
      'cantidad',
      'lote',
      'tipo',
      'medicamento',
      'dias_reaplicacion',
      'fecha_proxima',
      'validacion',
    ),
  ),
  list(
    'movements',
    'inventory_movements',
    copied('date', 'quantity', 'lote', 'owner', 'action', 'observation', 'weight', 'sex', 'animal_type'),
  ),
  list(
    'births',
    'births',
    copied(
      'date',
      'sex',
      'mother_id',
      'father_id',
      'animal_type',
      'weight',
      'condition',
      'observation',
      'photo_path',
    ),
  ),
  list('personnel', 'personnel', personnel),
  list('payroll', 'payroll_payments', payroll),
  list('loans', 'loans', loan, '*, loan_payments(*)'),
  list('supply_shelves', 'supply_shelves', copied('id', 'label', 'icon', 'color', 'description')),
  list('supplies', 'supplies', supply),
  list('supply_movements', 'supply_movements', supplyMovement),
  list('potrero_maps', 'potrero_maps', copied('id', 'name', 'dxf_data')),
  list(
    'potreros',
    'potreros',
    copied('id', 'map_id', 'nombre', 'color', 'polygon', 'position', 'dxf_entity_ids', 'area_hectareas'),
  ),
  list(
    'potrero_assignments',
    'potrero_assignments',
    copied('id', 'potrero_id', 'lote', 'fecha_entrada', 'fecha_rotacion_programada', 'notas'),
  ),
  list('potrero_rotation_history', 'potrero_rotation_history', (row) => ({
    ...copyAll(row, ['id', 'lote', 'potrero_origen_id', 'potrero_destino_id', 'fecha']),
    dias_en_potrero: num(row, 'dias_en_potrero'),
  })),
  list(
    'potrero_markers',
    'potrero_markers',
    copied('id', 'titulo', 'descripcion', 'icono', 'tipo', 'estado', 'fecha', 'position', 'created_at'),
  ),
  list('buyers', 'buyers', buyer, '*, buyer_pricing(*)'),
  list('activities', 'activities', copied('id', 'date', 'title', 'tasks', 'notes', 'status')),
  list(
    'calendar_entries',
    'calendar_entries',
    copied(
      'id',
      'entry_date',
      'format',
      'origin',
      'related_entity_id',
      'related_module',
      'title',
      'content',
      'tasks',
      'event_time',
      'duration_minutes',
      'color',
      'pinned',
      'rotation',
      'status',
      'locked',
      'created_at',
      'updated_at',
      'archived_at',
    ),
  ),
  list('ceba_lotes', 'ceba_lotes', copied('id', 'name', 'owner', 'description', 'is_active')),
  list('ceba_animals', 'ceba_animals', cebaAnimal),
  list('ceba_weighings', 'ceba_weighings', (row) =>
    Object.assign(
      copyAll(row, ['id', 'animal_id', 'date']),
      { weight: num(row, 'weight') },
      copyAll(row, ['body_condition', 'notes']),
    ),
  ),
  list('ceba_sales', 'ceba_sales', cebaSale, '*, ceba_sale_animals(*)'),
  list(
    'milk_lactation_periods',
    'milk_lactation_periods',
    copied(
      'id',
      'animal_id',
      'birth_id',
      'calving_date',
      'dry_off_date',
      'status',
      'species',
      'notes',
      'created_at',
      'updated_at',
    ),
  ),
  list('milk_weighing_records', 'milk_weighing_records', milkRecord),
  list('active_treatments', 'active_treatments', activeTreatment, '*, treatment_applications(*)'),
  ...WHOLE_ROW_LISTS.map(([member, table]) => {
    const shape = WHOLE_ROW_SHAPES[member];
    return shape
      ? list(member, table, () => ({}), shape.select, true, shape.after)
      : list(member, table, () => ({}));
  }),
  ...LATER_LISTS.map(([member, table, byUser]) => list(member, table, () => ({}), '*', byUser)),
];

/** The tables in the order the reads go out. */
export const BACKUP_READ_ORDER: readonly string[] = [
  'sales',
  'treatments',
  'inventory_movements',
  'births',
  'personnel',
  'payroll_payments',
  'loans',
  'supply_shelves',
  'supplies',
  'supply_movements',
  'potrero_maps',
  'potreros',
  'potrero_assignments',
  'potrero_rotation_history',
  'potrero_markers',
  'buyers',
  'activities',
  'calendar_entries',
  'ceba_lotes',
  'ceba_animals',
  'ceba_weighings',
  'ceba_sales',
  'active_treatments',
  'milk_lactation_periods',
  'milk_weighing_records',
  ...WHOLE_ROW_LISTS.map(([, table]) => table),
  ...LATER_LISTS.map(([, table]) => table),
];

/** The document for the rows read per table, built at `now`. */
export function buildBackupBundle(rowsByTable: BackupRows, now: Date): Row {
  const bundle: Row = {
    version: '2.3.0',
    export_date: now.toISOString(),
    source: 'CorralixCloud',
    schema: 'normalized-v2',
  };
  for (const entry of BACKUP_LISTS)
    bundle[entry.member] = (rowsByTable[entry.table] ?? []).map(entry.toMember);
  bundle[VALUES] = AS_STORED;
  return bundle;
}

/** The document's text: two-space indented JSON, as the file holds it. */
export const bundleText = (bundle: Row): string => JSON.stringify(bundle, null, 2);
