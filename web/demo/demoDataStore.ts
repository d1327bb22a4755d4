import type { SupabaseClient } from '@supabase/supabase-js';
import { buildDemoDataset, daysAgoFrom, type DemoAnimal, type DemoDataset } from './demoGenerator';
import type { DemoKind } from './demoPresets';

/** The ids of every row one insertion wrote, per table, so exactly those can be removed. */
export interface DemoDataIds {
  sales: string[];
  animals: string[];
  treatments: string[];
  movements: string[];
  lactations: string[];
  weighings: string[];
  births: string[];
  /** The server's clock when the last insertion ended: later changes are the user's. */
  writtenAt?: string;
}

export type DemoStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

/**
 * What the demo data works through: a database client signed in as the user, the active farm,
 * and the browser storage, where an older page kept its record (moved to the database on sight).
 */
export interface DemoDeps {
  client: SupabaseClient;
  storage: DemoStorage;
  haciendaId?: string | null;
}

const ID_LISTS = [
  'sales',
  'animals',
  'treatments',
  'movements',
  'lactations',
  'weighings',
  'births',
] as const;

export const emptyDemoDataIds = (): DemoDataIds => ({
  sales: [],
  animals: [],
  treatments: [],
  movements: [],
  lactations: [],
  weighings: [],
  births: [],
});

export const demoDataIdsKey = (userId: string) => `demo-data-ids:${userId}`;

export const MISSING_FARM_ERROR = 'insertDemoData requires a non-null haciendaId for bulk_create_animals';

/** What a removal did: how many rows went, and the demo animals kept because the user built on them. */
export interface DemoRemovalResult {
  removed: number;
  keptAnimals: { code: string; display_name: string | null }[];
  keptRows: number;
}

/** Reads the stored record over the empty one; throws when it is not JSON. Null when there is none. */
function readIds(storage: DemoStorage, userId: string): DemoDataIds | null {
  const raw = storage.getItem(demoDataIdsKey(userId));
  if (raw === null) return null;
  const parsed: unknown = JSON.parse(raw);
  const ids = emptyDemoDataIds();
  if (parsed && typeof parsed === 'object') {
    for (const list of ID_LISTS) {
      const value = (parsed as Record<string, unknown>)[list];
      if (Array.isArray(value)) ids[list] = value.filter((v): v is string => typeof v === 'string');
    }
    const writtenAt = (parsed as Record<string, unknown>).writtenAt;
    if (typeof writtenAt === 'string') ids.writtenAt = writtenAt;
  }
  return ids;
}

const recordedRows = (ids: DemoDataIds) => ID_LISTS.reduce((sum, list) => sum + ids[list].length, 0);

/**
 * Whether a demo record lists any row. Any list counts: an insertion that failed after its
 * treatments still left rows to remove.
 */
export function hasDemoDataIn(storage: DemoStorage, userId: string): boolean {
  try {
    const ids = readIds(storage, userId);
    return Boolean(ids && recordedRows(ids) > 0);
  } catch {
    return false;
  }
}

/**
 * Moves a record an older page kept in this browser into the database, under the active farm,
 * and forgets it here once stored; a record that cannot be read or stored stays where it is.
 */
async function moveBrowserRecord({ client, storage, haciendaId }: DemoDeps, userId: string): Promise<void> {
  let ids: DemoDataIds | null;
  try {
    ids = readIds(storage, userId);
  } catch {
    return;
  }
  if (!ids || !haciendaId) return;
  const { writtenAt, ...lists } = ids;
  const { error } = await client.rpc('save_demo_record', {
    p_hacienda_id: haciendaId,
    p_ids: lists,
    p_written_at: writtenAt ?? null,
  });
  if (error) throw error;
  storage.removeItem(demoDataIdsKey(userId));
}

/** The account's record, kept in the database with its farms; null when it lists no row. */
export async function readDemoRecord(deps: DemoDeps, userId: string): Promise<DemoDataIds | null> {
  await moveBrowserRecord(deps, userId);
  const { data, error } = await deps.client.rpc('demo_record');
  if (error) throw error;
  const rec = (data ?? {}) as Record<string, unknown>;
  const ids = emptyDemoDataIds();
  for (const list of ID_LISTS) {
    const value = rec[list];
    if (Array.isArray(value)) ids[list] = value.filter((v): v is string => typeof v === 'string');
  }
  if (typeof rec.writtenAt === 'string') ids.writtenAt = rec.writtenAt;
  return recordedRows(ids) > 0 ? ids : null;
}

/** Whether the account's record lists any row; false when it cannot be read. */
export async function hasDemoDataWith(deps: DemoDeps, userId: string): Promise<boolean> {
  try {
    return (await readDemoRecord(deps, userId)) !== null;
  } catch (error) {
    console.warn('[demoDataService] Could not read the demo record:', error);
    return hasDemoDataIn(deps.storage, userId);
  }
}

/** How many of the recorded rows are still in the database; null without a record. */
export async function demoRowsLeftWith(deps: DemoDeps, userId: string): Promise<number | null> {
  const ids = await readDemoRecord(deps, userId);
  if (!ids) return null;
  const { data, error } = await deps.client.rpc('demo_data_status', { p_ids: ids });
  if (error) throw error;
  return Number((data as { rows?: unknown } | null)?.rows ?? 0);
}

const LOTE_TIPO_RULES: [RegExp, string][] = [
  [/producci/, 'produccion'],
  [/seca/, 'seca'],
  [/becerr|cría|cria/, 'cria'],
];
export const loteTipoOf = (name: string) =>
  LOTE_TIPO_RULES.find(([re]) => re.test(name.toLowerCase()))?.[1] ?? 'custom';

type Row = Record<string, unknown>;

async function rowsOrThrow<T = Row>(request: PromiseLike<{ data: unknown; error: unknown }>): Promise<T[]> {
  const { data, error } = await request;
  if (error) throw error;
  return (data ?? []) as T[];
}

/**
 * The account's live codes among the demo codes. An ear tag names one live animal per account,
 * so these are left out of the herd call: those animals are the user's own and stay untouched.
 */
async function takenCodes(
  client: SupabaseClient,
  userId: string,
  animals: DemoAnimal[],
): Promise<Set<string>> {
  const rows = await rowsOrThrow<{ code: string }>(
    client
      .from('animals')
      .select('code')
      .eq('user_id', userId)
      .is('deleted_at', null)
      .in(
        'code',
        animals.map((a) => a.code),
      ),
  );
  return new Set(rows.map((r) => r.code));
}

export async function insertDemoDataWith(
  deps: DemoDeps,
  userId: string,
  haciendaId: string | null | undefined,
  kind: DemoKind = 'bufalo',
  dataset: DemoDataset = buildDemoDataset(kind),
): Promise<void> {
  if (!haciendaId) throw new Error(MISSING_FARM_ERROR);
  const { client } = deps;
  await moveBrowserRecord({ ...deps, haciendaId }, userId).catch((error) =>
    console.warn('[demoDataService] The browser record stays in this browser:', error),
  );
  // The farm's record in the database: every save adds this insertion's ids to it (a second
  // insertion adds to the first, so its rows stay removable). Saves go one after another.
  const ids = emptyDemoDataIds();
  let saving: Promise<void> = Promise.resolve();
  let saveError: unknown = null;
  const save = () => {
    // The lists as they stand now: the insertion goes on adding to them while this waits.
    const lists = Object.fromEntries(ID_LISTS.map((list) => [list, [...ids[list]]]));
    const writtenAt = ids.writtenAt;
    saving = saving.then(async () => {
      const { error } = await client.rpc('save_demo_record', {
        p_hacienda_id: haciendaId,
        p_ids: lists,
        p_written_at: writtenAt ?? null,
      });
      if (error) saveError ??= error;
    });
  };
  const scope = { user_id: userId, hacienda_id: haciendaId };
  // Every row's date counts back from one today, reckoned once for the whole insertion.
  const date = daysAgoFrom();

  // Lotes: existing ones stay as they are; a failure here does not stop the insertion. They and
  // the account's codes are independent of each other: both go at once.
  const loteNames = [...new Set(dataset.animals.map((a) => a.current_lote))];
  const lotesWritten = (async () => {
    try {
      await client.from('lotes').upsert(
        loteNames.map((nombre) => ({
          ...scope,
          nombre,
          color: '#10b981',
          tipo: loteTipoOf(nombre),
          activo: true,
        })),
        { onConflict: 'user_id,hacienda_id,nombre', ignoreDuplicates: true },
      );
    } catch {
      // Ignored on purpose: the animals carry their lote names anyway.
    }
  })();
  const [taken] = await Promise.all([takenCodes(client, userId, dataset.animals), lotesWritten]);
  // The calves' lots are read while the herd is written; the births wait for them. Left unread,
  // a failed read must not surface as an unhandled rejection.
  const birthLots = calfLots(client, haciendaId, dataset, taken);
  birthLots.catch(() => undefined);
  // Calves born on the farm are made by their births, below, like every birth's calf.
  const born = new Set(dataset.births.map((b) => b.childCode));
  const { data: herdReply, error: herdError } = await client.rpc('bulk_create_animals', {
    p_rows: dataset.animals
      .filter((a) => !taken.has(a.code) && !born.has(a.code))
      .map((a) => ({
        code: a.code,
        display_name: a.display_name,
        animal_type: a.animal_type,
        sex: a.sex,
        status: 'activo',
        origin: a.origin,
        notes: '[DEMO]',
        breed: a.breed,
        current_lote: a.current_lote,
        birth_date: date(a.ageMonths * 30),
        entry_weight: a.entry_weight,
        current_weight: a.current_weight,
      })),
    p_hacienda_id: haciendaId,
  });
  if (herdError) throw herdError;
  const created = (herdReply as { created?: { id: string; code: string }[] | null } | null)?.created ?? [];
  const idByCode = new Map(created.map((c) => [c.code, c.id]));
  ids.animals = created.map((c) => c.id);
  save();

  // Sales, treatments, ledger entries and the milk rows depend only on the herd: all go at once.
  const salesWritten = rowsOrThrow<{ id: string }>(
    client
      .from('sales')
      .insert(
        dataset.sales.map((s) => ({
          ...scope,
          fecha_inicio: date(s.daysAgo),
          fecha_cierre: date(s.daysAgo),
          litros: s.litros,
          tipo: s.tipo,
          precio_usd: s.precio_usd,
          precio_cop: s.precio_cop,
          tasa_bcv: s.tasa_bcv,
          tasa_p2p: s.tasa_p2p,
          tasa_cop: s.tasa_cop,
        })),
      )
      .select('id'),
  ).then((sales) => {
    ids.sales = sales.map((r) => r.id);
    save();
  });

  const treatmentsWritten = rowsOrThrow<{ id: string }>(
    client
      .from('treatments')
      .insert(
        dataset.treatments.map((t) => ({
          ...scope,
          fecha_aplicacion: date(t.daysAgo),
          cantidad: t.cantidad,
          lote: t.lote,
          tipo: t.tipo,
          medicamento: t.medicamento,
          dias_reaplicacion: t.dias_reaplicacion,
          fecha_proxima: date(t.daysAgo - t.dias_reaplicacion),
          validacion: t.validacion,
        })),
      )
      .select('id'),
  ).then((treatments) => {
    ids.treatments = treatments.map((r) => r.id);
    save();
  });

  const movementsWritten = rowsOrThrow<{ id: string; created_at: string }>(
    client
      .from('inventory_movements')
      .insert(
        dataset.movements.map((m) => ({
          ...scope,
          date: date(m.daysAgo),
          quantity: m.quantity,
          lote: m.lote,
          owner: 'Propias',
          action: 'Entrada',
          observation: m.observation,
          animal_type: m.animal_type,
          sex: m.sex,
        })),
      )
      .select('id, created_at'),
  ).then((movements) => {
    ids.movements = movements.map((r) => r.id);
    save();
    return movements[0]?.created_at ?? null;
  });

  const milkWritten = (async () => {
    try {
      const animalIdOf = (code: string) => {
        const id = idByCode.get(code);
        if (!id) throw new Error(`Demo animal not found: ${code}`);
        return id;
      };
      const lactationRows = dataset.lactations.map((l) => ({
        ...scope,
        animal_id: animalIdOf(l.code),
        calving_date: date(l.calvingDaysAgo),
        species: l.species,
        status: 'active',
        notes: '[DEMO]',
      }));
      const lactations = await rowsOrThrow<{ id: string; animal_id: string }>(
        client.from('milk_lactation_periods').insert(lactationRows).select('id, animal_id'),
      );
      ids.lactations = lactations.map((r) => r.id);
      save();
      const lactationOf = new Map(lactations.map((r) => [r.animal_id, r.id]));
      const weighings = dataset.lactations.flatMap((l) => {
        const animalId = animalIdOf(l.code);
        const lactationId = lactationOf.get(animalId);
        if (!lactationId) return [];
        return Array.from({ length: 20 }, (_, j) => {
          const w = Math.sin((j / 20) * 2 * Math.PI) * 0.12;
          return {
            ...scope,
            animal_id: animalId,
            lactation_id: lactationId,
            date: date(j),
            am_liters: Math.round(l.baseAm * (1 + w) * 10) / 10,
            pm_liters: Math.round(l.basePm * (1 - 0.7 * w) * 10) / 10,
            calf_size: 'mediano',
            calf_present: true,
            milking_type: 'doble',
            notes: null,
          };
        });
      });
      const weighed = await rowsOrThrow<{ id: string }>(
        client.from('milk_weighing_records').insert(weighings).select('id'),
      );
      ids.weighings = weighed.map((r) => r.id);
      save();
    } catch (err) {
      console.warn('[demoDataService] Lactations/weighings skipped — milk module unavailable?', err);
    }
  })();
  // The births need the herd's ids, the calves' lots and the time of the ledger entries above; the
  // milk rows, sales and treatments are none of theirs, so the births go beside them.
  const birthsWritten = movementsWritten.then(
    async (entriesWrittenAt) => {
      try {
        await insertDemoBirths(client, haciendaId, dataset, {
          taken,
          birthLots,
          idByCode,
          ids,
          save,
          entriesWrittenAt,
          date,
        });
      } catch (err) {
        console.warn('[demoDataService] Births skipped:', err);
      }
    },
    // The entries' failure is the insertion's, thrown below.
    () => undefined,
  );
  const written = await Promise.allSettled([
    salesWritten,
    treatmentsWritten,
    movementsWritten,
    milkWritten,
    birthsWritten,
  ]);
  try {
    for (const step of written) if (step.status === 'rejected') throw step.reason;
    await stampWrittenAt(client, ids, save);
  } finally {
    await saving;
  }
  // Rows the record does not list could not be removed later: the insertion says it failed.
  if (saveError) throw saveError;
}

/**
 * Stores the server's clock once every write has answered, as the insertion's end: the removal
 * keeps a row changed after it. Without it the removal bounds by the rows' own times.
 */
async function stampWrittenAt(client: SupabaseClient, ids: DemoDataIds, save: () => void): Promise<void> {
  const { data, error } = await client.rpc('demo_data_status', { p_ids: { animals: [] } });
  if (error) return;
  const clock = (data as { clock?: unknown } | null)?.clock;
  if (typeof clock !== 'string') return;
  ids.writtenAt = clock;
  save();
}

/** The lot ids of the calves whose births may be written (none taken by the account), by name. */
async function calfLots(
  client: SupabaseClient,
  haciendaId: string,
  dataset: DemoDataset,
  taken: Set<string>,
): Promise<Map<string, string>> {
  const calves = new Map(dataset.animals.map((a) => [a.code, a]));
  const names = dataset.births
    .filter((b) => !taken.has(b.childCode))
    .map((b) => calves.get(b.childCode)?.current_lote ?? '');
  if (names.length === 0) return new Map();
  const lots = await rowsOrThrow<{ id: string; nombre: string }>(
    client
      .from('lotes')
      .select('id, nombre')
      .eq('hacienda_id', haciendaId)
      .in('nombre', [...new Set(names)]),
  );
  return new Map(lots.map((l) => [l.nombre, l.id]));
}

interface BirthSteps {
  taken: Set<string>;
  /** The farm's lot ids by name, for the lots of the calves not already on the account. */
  birthLots: Promise<Map<string, string>>;
  idByCode: Map<string, string>;
  ids: DemoDataIds;
  save: () => void;
  entriesWrittenAt: string | null;
  date: (daysAgo: number) => string;
}

/**
 * The births whose parents this insertion created, each through the farm's one birth function:
 * it makes the calf, links its parents, writes its ledger movement and opens the mother's
 * postpartum cycle, as for every birth. The calf then gets the herd's own data and goes into
 * the calves' lot through the farm's lot move, which records the move in the ledger.
 */
async function insertDemoBirths(
  client: SupabaseClient,
  haciendaId: string,
  dataset: DemoDataset,
  { taken, birthLots, idByCode, ids, save, entriesWrittenAt, date }: BirthSteps,
): Promise<void> {
  const calves = new Map(dataset.animals.map((a) => [a.code, a]));
  const births = dataset.births.filter(
    (b) => !taken.has(b.childCode) && idByCode.has(b.motherCode) && idByCode.has(b.fatherCode),
  );
  if (births.length === 0) return;
  const lotOf = await birthLots;
  // One call runs every birth's steps in the database, in order, rather than three requests each.
  const { data, error } = await client.rpc('demo_save_births', {
    p_hacienda_id: haciendaId,
    p_rows: births.map((b) => {
      const calf = calves.get(b.childCode)!;
      return {
        child_code: b.childCode,
        child_display_name: calf.display_name,
        date: date(b.daysAgo),
        sex: b.sex === 'Macho' ? 'macho' : 'hembra',
        animal_type: b.animalType,
        weight: b.weight,
        condition: 'Sano',
        observation: b.observation,
        mother_animal_id: idByCode.get(b.motherCode),
        father_animal_id: idByCode.get(b.fatherCode),
        birth_date_confidence: 'verified',
        breed: calf.breed,
        notes: '[DEMO]',
        current_weight: calf.current_weight,
        lote_id: lotOf.get(calf.current_lote) ?? null,
      };
    }),
    p_entries_written_at: entriesWrittenAt,
  });
  if (error) throw error;
  const reply = data as SavedBirths;
  for (const saved of reply.births) {
    ids.births.push(saved.birth_id);
    ids.animals.push(saved.child_animal_id);
  }
  for (const warning of reply.warnings)
    console.warn(`[demoDataService] Could not complete calf ${warning.child_code}:`, warning.message);
  if (reply.births.length > 0) save();
  if (reply.error) throw new Error(reply.error);
  if (reply.moves.length === 0) return;
  // The lot moves' ledger rows, written after this insertion's own entries, go with the demo.
  ids.movements.push(...reply.moves);
  save();
}

interface SavedBirths {
  births: { birth_id: string; child_animal_id: string }[];
  warnings: { child_code: string; message: string }[];
  moves: string[];
  error: string | null;
}

interface RemovalReply {
  removed?: Record<string, number>;
  kept_animals?: { code: string; display_name: string | null }[];
  kept_rows?: number;
}

/**
 * Deletes the recorded rows that are still the demo's own, in one database transaction: rows the
 * user changed, and demo animals the user built on (a weighing, a sale, a birth), stay and are
 * named. The record goes with the removal; a failed removal leaves everything as it was.
 */
export async function removeDemoDataWith(deps: DemoDeps, userId: string): Promise<DemoRemovalResult> {
  await moveBrowserRecord(deps, userId);
  // The database removes the rows its record lists and the record with them, in one transaction.
  const { data, error } = await deps.client.rpc('remove_demo_record');
  if (error) throw error;
  const reply = (data ?? {}) as RemovalReply;
  return {
    removed: Object.values(reply.removed ?? {}).reduce((sum, n) => sum + Number(n), 0),
    keptAnimals: reply.kept_animals ?? [],
    keptRows: Number(reply.kept_rows ?? 0),
  };
}

/** The sentence that tells the user what a removal did. */
export function demoRemovalText(result: DemoRemovalResult): string {
  const removed = `Datos de ejemplo eliminados: ${result.removed} registros.`;
  if (result.keptAnimals.length === 0) return removed;
  const names = result.keptAnimals
    .map((a) => (a.display_name ? `${a.code} (${a.display_name})` : a.code))
    .join(', ');
  return `${removed} Se conservaron ${result.keptAnimals.length} animales de ejemplo porque tienen datos tuyos: ${names}.`;
}
