// Reads any backup document the application has written (this cloud's "normalized-v2", older
// documents keyed by group or table names, and the local edition's document) into one payload.
import { farmToday, toIsoDate } from '@/platform/bridge';
import { backupNumber } from './backupNumber';
import { AS_STORED, firstOf, numFirst, present, STORED, VALUES } from './rowRules';

type Rec = Record<string, unknown>;
export type BackupImportPayload = Record<string, unknown> & { version: string; export_date: string };

const isObject = (value: unknown): value is Rec => typeof value === 'object' && value !== null;

/** The value when it is text (empty included), else the default. */
export const backupText = (value: unknown, fallback = ''): string =>
  typeof value === 'string' ? value : fallback;

/** A date text as yyyy-mm-dd; anything but non-empty text is today's local date. */
export const backupDate = (value: unknown): string =>
  typeof value === 'string' && value !== '' ? toIsoDate(value) : farmToday();

const truth = (value: unknown) => Boolean(value);
const num = backupNumber;

/** A null where a record belongs cannot be read: the whole file is refused. */
function records(list: unknown[], where: string): Rec[] {
  return list.map((item, i) => {
    if (item === null)
      throw new Error(`El respaldo tiene un elemento vacío (null) en «${where}», posición ${i + 1}.`);
    return isObject(item) ? item : {};
  });
}

/**
 * After the fields a group builds, the record's other members as they stand (its id, and the
 * columns a newer document carries), so the restore can rebuild the row and know it again. An id
 * that is not text is no id of this system and is left out.
 */
function withExtra(built: Rec, source: Rec, skip: readonly string[] = []): Rec {
  const out: Rec = { ...built };
  for (const [key, value] of Object.entries(source)) {
    if (key in out || key === STORED || skip.includes(key)) continue;
    if (key === 'id' && typeof value !== 'string') continue;
    out[key] = value;
  }
  return asStored(out, source);
}

/** The built record with the source's stored values over it. */
function asStored(built: Rec, source: Rec): Rec {
  const stored = source[STORED];
  return isObject(stored) && !Array.isArray(stored) ? { ...built, ...stored } : built;
}

/** Lists a newer document carries that the database restores row for row, as they stand. */
export const WHOLE_ROW_GROUPS = [
  'supply_shelves',
  'supplies',
  'supply_movements',
  'potrero_maps',
  'potreros',
  'potrero_assignments',
  'potrero_rotation_history',
  'potrero_markers',
  'milk_lactation_periods',
  'milk_weighing_records',
  'lotes',
  'animals',
  'breed_shares',
  'animal_events',
  'animal_deaths',
  'weaning_events',
  'reproduction_cycles',
  'reproduction_events',
  'pregnancy_records',
  'palpation_records',
  'ceba_health_events',
  'ceba_lot_transfers',
  'document_shelves',
  'documents',
  'expenses',
  'reproduction_config',
  'ceba_categories',
  'report_presets',
  'module_feature_flags',
] as const;

/** An "as is" field: left out when absent, null kept. */
const asIs = (rec: Rec, key: string) => rec[key];

function listAt(doc: Rec, path: string): unknown[] | undefined {
  const [head, inner] = path.split('.');
  const value = inner === undefined ? doc[head] : isObject(doc[head]) ? (doc[head] as Rec)[inner] : undefined;
  return Array.isArray(value) ? value : undefined;
}

function groupSource(doc: Rec, ...paths: string[]): unknown[] {
  for (const path of paths) {
    const found = listAt(doc, path);
    if (found) return found;
  }
  return [];
}

function currentPeriod(now: Date): string {
  return `${farmToday(now).slice(0, 7)}-Q1`;
}

const sale = (r: Rec) => ({
  fecha_inicio: backupDate(r.fecha_inicio),
  fecha_cierre: backupDate(r.fecha_cierre),
  litros: num(r.litros),
  tipo: backupText(r.tipo, 'Vaca'),
  precio_cop: num(r.precio_cop),
  precio_usd: num(r.precio_usd),
  tasa_bcv: asIs(r, 'tasa_bcv'),
  tasa_p2p: asIs(r, 'tasa_p2p'),
  tasa_cop: asIs(r, 'tasa_cop'),
});

const treatment = (r: Rec) => ({
  fecha_aplicacion: backupDate(r.fecha_aplicacion),
  cantidad: num(r.cantidad, 1),
  lote: backupText(r.lote, 'General'),
  tipo: backupText(r.tipo, 'General'),
  medicamento: backupText(r.medicamento, 'Sin especificar'),
  dias_reaplicacion: num(r.dias_reaplicacion),
  fecha_proxima: backupDate(r.fecha_proxima),
  validacion: truth(r.validacion),
});

const movement = (r: Rec) => ({
  date: backupDate(r.date),
  quantity: num(r.quantity),
  lote: backupText(r.lote, 'General'),
  owner: backupText(r.owner, 'Desconocido'),
  action: backupText(r.action, 'Entrada'),
  observation: backupText(r.observation),
  weight: asIs(r, 'weight'),
  sex: asIs(r, 'sex'),
  animal_type: asIs(r, 'animal_type'),
});

const birth = (r: Rec) => ({
  date: backupDate(r.date),
  sex: backupText(r.sex, 'Hembra'),
  mother_id: backupText(r.mother_id),
  father_id: backupText(r.father_id),
  animal_type: backupText(r.animal_type, 'Vacuno'),
  weight: asIs(r, 'weight'),
  condition: backupText(r.condition, 'Sano'),
  observation: backupText(r.observation),
  photo_path: asIs(r, 'photo_path'),
});

function person(r: Rec) {
  const leaving = truth(r.fecha_salida);
  return {
    id: backupText(r.id),
    nombre: backupText(r.nombre, 'Sin nombre'),
    documento: backupText(r.documento),
    cargo: backupText(r.cargo, 'Sin cargo'),
    fecha_ingreso: backupDate(firstOf(r, 'fecha_ingreso', 'fecha_inicio')),
    fecha_salida: leaving ? backupDate(r.fecha_salida) : null,
    activo: present(r.activo) ? r.activo : !leaving,
    salario_cop: numFirst(r, 'salario_cop', 'pago_cop_monto'),
    salario_usd_efectivo: numFirst(r, 'salario_usd_efectivo', 'pago_usd_monto'),
    pago_cop_monto: numFirst(r, 'pago_cop_monto', 'salario_cop'),
    pago_cop_pct: num(r.pago_cop_pct, 100),
    pago_usd_monto: numFirst(r, 'pago_usd_monto', 'salario_usd_efectivo'),
    pago_usd_pct: num(r.pago_usd_pct),
    pago_bs_monto: num(r.pago_bs_monto),
    pago_bs_pct: num(r.pago_bs_pct),
    fecha_inicio: backupDate(firstOf(r, 'fecha_inicio', 'fecha_ingreso')),
  };
}

const payment = (now: Date) => (r: Rec) => ({
  id: backupText(r.id),
  personnel_id: backupText(r.personnel_id),
  periodo: backupText(r.periodo, currentPeriod(now)),
  fecha_pago: backupDate(r.fecha_pago),
  salario_base_cop: numFirst(r, 'salario_base_cop', 'monto_cop'),
  salario_usd_efectivo: numFirst(r, 'salario_usd_efectivo', 'monto_usd'),
  dias_no_trabajados: numFirst(r, 'dias_no_trabajados', 'dias_perdidos'),
  descuento_dias: num(r.descuento_dias),
  abono_prestamo: num(r.abono_prestamo),
  total_neto_cop: numFirst(r, 'total_neto_cop', 'neto_cop'),
  total_neto_usd: numFirst(r, 'total_neto_usd', 'neto_usd'),
  notas: backupText(firstOf(r, 'notas', 'nota_deducciones')),
  monto_cop: numFirst(r, 'monto_cop', 'salario_base_cop'),
  monto_usd: numFirst(r, 'monto_usd', 'salario_usd_efectivo'),
  monto_bs: num(r.monto_bs),
  dias_perdidos: numFirst(r, 'dias_perdidos', 'dias_no_trabajados'),
  otras_deducciones: num(r.otras_deducciones),
  nota_deducciones: backupText(firstOf(r, 'nota_deducciones', 'notas')),
  neto_cop: numFirst(r, 'neto_cop', 'total_neto_cop'),
  neto_usd: numFirst(r, 'neto_usd', 'total_neto_usd'),
  neto_bs: num(r.neto_bs),
  estado: backupText(r.estado, 'pagado'),
});

const loan = (r: Rec) => ({
  id: backupText(r.id),
  personnel_id: backupText(r.personnel_id),
  fecha: backupDate(r.fecha),
  monto_original: numFirst(r, 'monto_original', 'monto'),
  monto_pendiente: numFirst(r, 'monto_pendiente', 'saldo_pendiente', 'monto_original', 'monto'),
  monto: numFirst(r, 'monto', 'monto_original'),
  saldo_pendiente: numFirst(r, 'saldo_pendiente', 'monto_pendiente', 'monto'),
  moneda: backupText(r.moneda, 'COP'),
  tasa_cambio: asIs(r, 'tasa_cambio'),
  descripcion: backupText(r.descripcion, 'Préstamo'),
  pagos: records(Array.isArray(r.pagos) ? r.pagos : [], 'loans.pagos').map((p) =>
    withExtra({ fecha: backupDate(p.fecha), monto: num(p.monto), payroll_id: asIs(p, 'payroll_id') }, p),
  ),
});

const activity = (r: Rec) => ({
  id: backupText(r.id),
  date: backupText(r.date),
  title: backupText(r.title, 'Sin título'),
  tasks: present(r.tasks) ? r.tasks : [],
  notes: backupText(r.notes),
  status: backupText(r.status, 'pending'),
});

const calendarEntry = (r: Rec) => ({
  id: backupText(r.id),
  entry_date: backupText(r.entry_date),
  format: backupText(r.format, 'note'),
  origin: backupText(r.origin, 'manual'),
  related_entity_id: backupText(r.related_entity_id),
  related_module: backupText(r.related_module),
  title: backupText(r.title, 'Sin título'),
  content: backupText(r.content),
  tasks: present(r.tasks) ? r.tasks : [],
  // A note saved without an hour has none: null, never "" (no time can be read from it).
  event_time: r.event_time === '' ? null : asIs(r, 'event_time'),
  duration_minutes: asIs(r, 'duration_minutes'),
  color: backupText(r.color, 'yellow'),
  pinned: truth(r.pinned),
  rotation: asIs(r, 'rotation'),
  status: backupText(r.status, 'pending'),
  locked: truth(r.locked),
  // The stamps as stored; a file without them leaves them to the database.
  created_at: r.created_at === '' ? undefined : asIs(r, 'created_at'),
  updated_at: r.updated_at === '' ? undefined : asIs(r, 'updated_at'),
  archived_at: asIs(r, 'archived_at'),
});

const cebaLote = (r: Rec) => ({
  id: backupText(r.id),
  name: backupText(r.name, 'Sin nombre'),
  owner: backupText(r.owner),
  description: backupText(r.description),
  is_active: present(r.is_active) ? r.is_active : true,
});

const numberWhenSet = (value: unknown) => (truth(value) ? num(value) : null);

const cebaAnimal = (r: Rec) => ({
  id: backupText(r.id),
  tag_number: backupText(r.tag_number),
  animal_type: backupText(r.animal_type, 'vacuno'),
  sex: backupText(r.sex, 'macho'),
  category: backupText(r.category),
  origin: backupText(r.origin, 'comprado'),
  birth_id: backupText(r.birth_id),
  purchase_info: present(r.purchase_info) ? r.purchase_info : {},
  entry_date: backupDate(r.entry_date),
  entry_weight: num(r.entry_weight),
  entry_age_months: numberWhenSet(r.entry_age_months),
  current_lote: backupText(r.current_lote),
  status: backupText(r.status, 'activo'),
  exit_date: truth(r.exit_date) ? backupDate(r.exit_date) : null,
  exit_weight: numberWhenSet(r.exit_weight),
  exit_reason: backupText(r.exit_reason),
  notes: backupText(r.notes),
});

const cebaWeighing = (r: Rec) => ({
  id: backupText(r.id),
  animal_id: backupText(r.animal_id),
  date: backupDate(r.date),
  weight: num(r.weight),
  body_condition: numberWhenSet(r.body_condition),
  notes: backupText(r.notes),
});

const cebaSale = (r: Rec) => ({
  id: backupText(r.id),
  date: backupDate(r.date),
  buyer_name: backupText(r.buyer_name, 'Comprador'),
  total_animals: num(r.total_animals),
  total_weight: num(r.total_weight),
  price_per_kg: num(r.price_per_kg),
  total_price: num(r.total_price),
  currency: backupText(r.currency, 'COP'),
  notes: backupText(r.notes),
  animals: records(Array.isArray(r.animals) ? r.animals : [], 'ceba_sales.animals').map((a) =>
    withExtra({ animal_id: backupText(a.animal_id), exit_weight: num(a.exit_weight) }, a),
  ),
});

const activeTreatment = (r: Rec) => ({
  id: backupText(r.id),
  animal_id: backupText(r.animal_id),
  animal_type: backupText(r.animal_type, 'Vacuno'),
  lote: backupText(r.lote),
  diagnostico: backupText(r.diagnostico),
  descripcion: backupText(r.descripcion),
  fecha_inicio: backupDate(r.fecha_inicio),
  duracion_dias: num(r.duracion_dias),
  estado: backupText(r.estado, 'activo'),
  medicamentos: present(r.medicamentos) ? r.medicamentos : [],
  responsible: backupText(r.responsible),
  applications: records(
    Array.isArray(r.applications) ? r.applications : [],
    'active_treatments.applications',
  ).map((a) =>
    withExtra(
      {
        id: backupText(a.id),
        fecha: backupText(a.fecha),
        aplicado: truth(a.aplicado),
        notas: backupText(a.notas),
      },
      a,
    ),
  ),
});

function priceRule(rule: Rec, milkType?: 'vaca' | 'bufala') {
  return withExtra(
    {
      milk_type: milkType ?? (rule.milk_type === 'bufala' ? 'bufala' : 'vaca'),
      tipo: backupText(rule.tipo, 'General'),
      precio: num(rule.precio),
      porcentaje: num(rule.porcentaje),
    },
    rule,
  );
}

/** A named buyer's rules: its `vaca` list, then its `bufala` list. */
function namedBuyerRules(buyer: unknown, where: string) {
  const rec = isObject(buyer) ? buyer : {};
  const of = (kind: 'vaca' | 'bufala') =>
    records(Array.isArray(rec[kind]) ? rec[kind] : [], `${where}.${kind}`).map((rule) =>
      priceRule(rule, kind),
    );
  return [...of('vaca'), ...of('bufala')];
}

/** The `buyers` group: a non-empty `buyers` list, else the `compradores` object, else none. */
export function normalizeBackupBuyers(doc: unknown) {
  if (!isObject(doc) || Array.isArray(doc)) return [];
  if (Array.isArray(doc.buyers) && doc.buyers.length > 0) {
    return records(doc.buyers, 'buyers').map((b) => {
      const rules = Array.isArray(b.buyer_pricing)
        ? b.buyer_pricing
        : Array.isArray(b.pricing)
          ? b.pricing
          : [];
      return withExtra(
        {
          name: backupText(b.name, 'Comprador'),
          pricing:
            rules.length > 0
              ? records(rules, 'buyers.pricing').map((rule) => priceRule(rule))
              : namedBuyerRules(b, 'buyers'),
        },
        b,
        ['buyer_pricing', 'vaca', 'bufala'],
      );
    });
  }
  if (isObject(doc.compradores)) {
    return Object.entries(doc.compradores).map(([name, value]) => {
      if (value === null) throw new Error(`El respaldo tiene un comprador vacío (null): «${name}».`);
      return { name, pricing: namedBuyerRules(value, 'compradores') };
    });
  }
  return [];
}

/** The embedded child list of each group that has one, as the payload names it. */
const CHILD_LISTS: Record<string, string> = {
  loans: 'pagos',
  ceba_sales: 'animals',
  active_treatments: 'applications',
  buyers: 'pricing',
};

/**
 * A record of a document written with its values as stored: its members as they stand over the
 * built fields (which only fill what it lacks), and its child records the same way.
 */
function storedOver(built: Rec, source: Rec, child?: string, anyId = false): Rec {
  const out: Rec = { ...built };
  for (const [key, value] of Object.entries(source)) {
    if (key === STORED || key === child) continue;
    if (key === 'id' && typeof value !== 'string' && !anyId) continue;
    out[key] = value;
  }
  if (child && Array.isArray(built[child]) && Array.isArray(source[child])) {
    const sources = source[child] as unknown[];
    out[child] = (built[child] as Rec[]).map((b, i) =>
      isObject(sources[i]) ? storedOver(b, sources[i] as Rec) : b,
    );
  }
  return asStored(out, source);
}

/** The payload sent to the database for any parsed backup document. */
export function normalizeBackup(doc: unknown, now: Date = new Date()): BackupImportPayload {
  if (doc === null || doc === undefined)
    throw new Error('El archivo no contiene un respaldo (está vacío o es null).');
  const d: Rec = isObject(doc) && !Array.isArray(doc) ? doc : {};
  const asStoredDoc = d[VALUES] === AS_STORED;
  const group = (name: string, source: unknown[], make: (r: Rec) => Rec) =>
    records(source, name).map((r) =>
      asStoredDoc ? storedOver(make(r), r, CHILD_LISTS[name]) : withExtra(make(r), r),
    );
  return {
    version: backupText(d.version, '2.0.0'),
    export_date: backupText(d.export_date, now.toISOString()),
    sales: group('sales', groupSource(d, 'sales', 'ventas.ventas'), sale),
    treatments: group('treatments', groupSource(d, 'treatments', 'tratamientos.tratamientos'), treatment),
    movements: group(
      'movements',
      groupSource(d, 'movements', 'inventory_movements', 'movimientos'),
      movement,
    ),
    births: group('births', groupSource(d, 'births', 'nacimientos'), birth),
    personnel: group('personnel', groupSource(d, 'personnel', 'personal'), person),
    payroll: group('payroll', groupSource(d, 'payroll', 'payroll_payments', 'nomina.payments'), payment(now)),
    loans: group('loans', groupSource(d, 'loans', 'prestamos.loans', 'prestamos'), loan),
    buyers:
      asStoredDoc && Array.isArray(d.buyers)
        ? normalizeBackupBuyers(d).map((b, i) => {
            const source = (d.buyers as unknown[])[i];
            return isObject(source) ? storedOver(b, source, CHILD_LISTS.buyers) : b;
          })
        : normalizeBackupBuyers(d),
    activities: group('activities', groupSource(d, 'activities'), activity),
    calendar_entries: group('calendar_entries', groupSource(d, 'calendar_entries'), calendarEntry),
    ceba_lotes: group('ceba_lotes', groupSource(d, 'ceba_lotes'), cebaLote),
    ceba_animals: group('ceba_animals', groupSource(d, 'ceba_animals'), cebaAnimal),
    ceba_weighings: group('ceba_weighings', groupSource(d, 'ceba_weighings'), cebaWeighing),
    ceba_sales: group('ceba_sales', groupSource(d, 'ceba_sales'), cebaSale),
    active_treatments: group('active_treatments', groupSource(d, 'active_treatments'), activeTreatment),
    ...Object.fromEntries(
      WHOLE_ROW_GROUPS.map((name) => [
        name,
        records(groupSource(d, name), name).map((r) => storedOver({}, r, undefined, true)),
      ]),
    ),
    ...(d.schema === undefined ? {} : { schema: d.schema }),
  };
}
