// The fattening data of the signed-in user and the active farm: lots, animals with their gain
// figures, weighings, health events, lot moves, exits and sales. Holds no state; every call reads
// the service context afresh.
import { supabase } from '@/core/supabase';
import {
  checkMissingHacienda,
  getServiceContext,
  haciendaScope,
  withHacienda,
  type ServiceContext,
} from '@/core/serviceContext';
import { logAnimalEvent } from '@/core/events/traceabilityService';
import { farmToday } from '@/platform/bridge/dates';
import { computeCebaGdp, computeCebaProjection, computeDaysInCeba, type GainWeighing } from './cebaGain';
import type {
  CebaAnimal,
  CebaAnimalInput,
  CebaAnimalRow,
  CebaBulkResult,
  CebaExitEntry,
  CebaHealthEvent,
  CebaHealthEventInput,
  CebaLote,
  CebaLoteInput,
  CebaLotTransfer,
  CebaSaleInfo,
  CebaWeighing,
  CebaWeighingInput,
} from './cebaTypes';

export const CEBA_ANIMAL_LIMIT = 20_000;
export const CEBA_WEIGHING_LIMIT = 50_000;
export const CEBA_DETAIL_LIMIT = 500;

const ANIMAL_COLUMNS: string =
  'id, tag_number, chip_code, practical_code, animal_type, sex, category, origin, birth_id, ' +
  'purchase_info, entry_date, entry_weight, entry_age_months, current_lote, status, exit_date, ' +
  'exit_weight, exit_reason, notes, animal_uuid';

const LOTE_COLUMNS: string = 'id, name, owner, description, is_active, target_weight_kg';

// Only these reach the table; computed figures and anything else a caller passes are dropped.
const ANIMAL_WRITABLE = [
  'tag_number',
  'chip_code',
  'practical_code',
  'animal_type',
  'sex',
  'category',
  'origin',
  'birth_id',
  'purchase_info',
  'entry_date',
  'entry_weight',
  'entry_age_months',
  'current_lote',
  'status',
  'exit_date',
  'exit_weight',
  'exit_reason',
  'notes',
] as const;

type Row = Record<string, unknown>;

// Column lists as plain text: the client's type-level parsing of them buys nothing here.
const columns = (list: string): string => list;

const num = (value: unknown): number | null => {
  if (value === null || value === undefined || value === '') return null;
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : null;
};

function toLote(row: Row): CebaLote {
  return { ...(row as unknown as CebaLote), target_weight_kg: num(row.target_weight_kg) };
}

function toAnimalRow(row: Row): CebaAnimalRow {
  return {
    ...(row as unknown as CebaAnimalRow),
    entry_weight: num(row.entry_weight) ?? 0,
    exit_weight: num(row.exit_weight),
    purchase_info: (row.purchase_info as CebaAnimalRow['purchase_info']) ?? {},
  };
}

function toWeighing(row: Row): CebaWeighing {
  return { ...(row as unknown as CebaWeighing), weight: num(row.weight) ?? 0 };
}

// ---- lots ----

export async function loadCebaLotes(): Promise<CebaLote[]> {
  const ctx = await getServiceContext();
  const { data, error } = await withHacienda(
    supabase.from('ceba_lotes').select(LOTE_COLUMNS).eq('user_id', ctx.userId),
    ctx.haciendaId,
  )
    .is('deleted_at', null)
    .order('name', { ascending: true });
  if (error) {
    // Lots that could not be read are not a farm without lots: the screen says so.
    console.error('Error loading lotes:', error);
    throw error;
  }
  return ((data ?? []) as unknown as Row[]).map(toLote);
}

export async function saveCebaLote(lote: CebaLoteInput): Promise<CebaLote> {
  const ctx = await getServiceContext();
  const fields = {
    name: lote.name,
    owner: lote.owner ?? null,
    description: lote.description ?? null,
    is_active: lote.is_active ?? true,
    target_weight_kg: lote.target_weight_kg ?? null,
  };
  if (lote.id) {
    const { data, error } = await withHacienda(
      supabase.from('ceba_lotes').update(fields).eq('user_id', ctx.userId),
      ctx.haciendaId,
    )
      .eq('id', lote.id)
      .select(LOTE_COLUMNS);
    if (error) throw error;
    const row = (data as unknown as Row[] | null)?.[0];
    if (!row) throw new Error('Lote no encontrado');
    return toLote(row);
  }
  const { data, error } = await supabase
    .from('ceba_lotes')
    .insert({ user_id: ctx.userId, ...haciendaScope(ctx.haciendaId), ...fields })
    .select(LOTE_COLUMNS)
    .single();
  if (error) throw error;
  return toLote(data as unknown as Row);
}

/** Takes the lot's name off its animals and deletes the lot, together or not at all. */
export async function deleteCebaLote(id: string): Promise<void> {
  await getServiceContext();
  const { error } = await supabase.rpc('ceba_delete_lote', { p_lote_id: id });
  if (error) throw error;
}

// ---- animals ----

interface LatestWeighings {
  newest?: { date: string; weight: number };
  second?: { date: string; weight: number };
}

interface LatestRow {
  animal_id: string;
  newest_date: string | null;
  newest_weight: unknown;
  second_date: string | null;
  second_weight: unknown;
}

/**
 * The two newest weighings of each animal, among the newest 50,000 weighings of the animals.
 * When the animal list is complete, those of the farm's animals that are not deleted; otherwise
 * those of the listed ids. The database picks the two per animal, so only they cross the wire.
 */
export async function loadLatestCebaWeighings(
  ctx: ServiceContext,
  animalIds: readonly string[],
  listIsComplete: boolean,
): Promise<Map<string, LatestWeighings>> {
  if (!ctx.haciendaId) checkMissingHacienda();
  const { data, error } = await supabase.rpc('ceba_latest_weighings', {
    p_hacienda_id: ctx.haciendaId ?? null,
    p_limit: CEBA_WEIGHING_LIMIT,
    p_animal_ids: listIsComplete ? null : [...animalIds],
  });
  if (error) throw error;
  const latest = new Map<string, LatestWeighings>();
  for (const row of (data ?? []) as unknown as LatestRow[]) {
    const entry: LatestWeighings = {};
    const newest = num(row.newest_weight);
    if (row.newest_date !== null && newest !== null) entry.newest = { date: row.newest_date, weight: newest };
    const second = num(row.second_weight);
    if (row.second_date !== null && second !== null) entry.second = { date: row.second_date, weight: second };
    latest.set(row.animal_id, entry);
  }
  return latest;
}

async function loadCebaLotTargets(ctx: ServiceContext): Promise<Map<string, number>> {
  const targets = new Map<string, number>();
  const { data, error } = await withHacienda(
    supabase.from('ceba_lotes').select(columns('name, target_weight_kg')).eq('user_id', ctx.userId),
    ctx.haciendaId,
  ).is('deleted_at', null);
  if (error) throw error;
  for (const row of (data ?? []) as unknown as Row[]) {
    const target = num(row.target_weight_kg);
    if (target !== null && !targets.has(String(row.name))) targets.set(String(row.name), target);
  }
  return targets;
}

/** The gain figures of a stored animal, in the order they follow its columns. */
function cebaFigures(
  animal: CebaAnimalRow,
  latest: LatestWeighings | undefined,
  target: number | null,
  today: string,
) {
  const weighings: GainWeighing[] = [latest?.newest, latest?.second].filter((w) => !!w);
  const currentWeight = latest?.newest?.weight ?? animal.entry_weight;
  return {
    current_weight: currentWeight,
    gdp: computeCebaGdp(animal, latest?.newest?.weight, today),
    days_in_ceba: computeDaysInCeba(animal, today),
    target_weight_kg: target,
    projection: computeCebaProjection(animal, weighings, currentWeight, target, today),
    last_weighing_date: latest?.newest?.date ?? null,
    second_last_weighing_date: latest?.second?.date ?? null,
    second_last_weighing_weight: latest?.second?.weight ?? null,
  };
}

/** Adds the gain figures to a stored animal. */
export function withCebaFigures(
  animal: CebaAnimalRow,
  latest: LatestWeighings | undefined,
  target: number | null,
  today: string,
): CebaAnimal {
  // Object.assign, not a spread followed by new keys: V8 adds each key after a spread one at a
  // time, which made this the slowest step of a 20,000-animal list.
  return Object.assign({}, animal, cebaFigures(animal, latest, target, today));
}

export async function loadCebaAnimals(): Promise<CebaAnimal[]> {
  const ctx = await getServiceContext();
  // One row past the limit tells whether the list is whole.
  const listed = withHacienda(
    supabase.from('ceba_animals').select(ANIMAL_COLUMNS).eq('user_id', ctx.userId),
    ctx.haciendaId,
  )
    .is('deleted_at', null)
    .order('entry_date', { ascending: false })
    .order('id', { ascending: true })
    .range(0, CEBA_ANIMAL_LIMIT);
  // Weighings and targets that could not be read would show every animal at its entry weight
  // with no gain: a failure of any of the three reads fails the list.
  const noWeighings = (e: unknown): never => {
    console.error('Error loading latest weighings:', e);
    throw e;
  };
  // Asked for beside the animals, as for a whole list: read again by id only when it is cut.
  const wholeFarmWeighings = loadLatestCebaWeighings(ctx, [], true).catch(noWeighings);
  const lotTargets = loadCebaLotTargets(ctx);
  // Awaited below once the animals are read; a failure before then must not go unheard.
  wholeFarmWeighings.catch(() => undefined);
  lotTargets.catch(() => undefined);
  const { data, error } = await listed;
  if (error) {
    console.error('Error loading ceba animals:', error);
    throw error;
  }
  const fetched = (data ?? []) as unknown as Row[];
  if (fetched.length === 0) return [];
  const rows = fetched.length > CEBA_ANIMAL_LIMIT ? fetched.slice(0, CEBA_ANIMAL_LIMIT) : fetched;
  const [latest, targets] = await Promise.all([
    fetched.length <= CEBA_ANIMAL_LIMIT
      ? wholeFarmWeighings
      : loadLatestCebaWeighings(
          ctx,
          rows.map((r) => r.id as string),
          false,
        ).catch(noWeighings),
    lotTargets,
  ]);
  const today = farmToday();
  // The rows just read belong to this call alone: each becomes its animal in place, with the keys
  // where a copy would put them, rather than being copied twice for 20,000 animals.
  const animals: CebaAnimal[] = new Array(rows.length);
  for (let i = 0; i < rows.length; i++) {
    const row = rows[i];
    row.entry_weight = num(row.entry_weight) ?? 0;
    row.exit_weight = num(row.exit_weight);
    row.purchase_info ??= {};
    const animal = row as unknown as CebaAnimalRow;
    const target = animal.current_lote ? (targets.get(animal.current_lote) ?? null) : null;
    animals[i] = Object.assign(animal, cebaFigures(animal, latest.get(animal.id), target, today));
  }
  return animals;
}

// Absent fields are not sent: an insert leaves the column's default, an update leaves it as it was.
function writableFields(input: CebaAnimalInput, isNew: boolean): Row {
  const fields: Row = {};
  const source = input as Row;
  for (const key of ANIMAL_WRITABLE) if (source[key] !== undefined) fields[key] = source[key];
  if (isNew) {
    fields.chip_code ??= null;
    fields.practical_code ??= null;
    fields.purchase_info ??= {};
    if (!input.status) fields.status = 'activo';
  } else if (input.status === ('' as string)) {
    fields.status = 'activo';
  }
  return fields;
}

const lotOf = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);

export async function saveCebaAnimal(input: CebaAnimalInput): Promise<CebaAnimalRow> {
  const ctx = await getServiceContext();
  const fields = writableFields(input, !input.id);
  if (input.id) {
    const { data: stored } = await withHacienda(
      supabase.from('ceba_animals').select(columns('current_lote')).eq('user_id', ctx.userId),
      ctx.haciendaId,
    )
      .eq('id', input.id)
      .maybeSingle();
    const { data, error } = await withHacienda(
      supabase.from('ceba_animals').update(fields).eq('user_id', ctx.userId),
      ctx.haciendaId,
    )
      .eq('id', input.id)
      .select(ANIMAL_COLUMNS);
    if (error) throw error;
    const row = (data as unknown as Row[] | null)?.[0];
    if (!row) throw new Error('Animal no encontrado');
    // Empty text and null count as different lots here, as the stored row says them.
    const given = input.current_lote;
    const before = stored ? ((stored as unknown as Row).current_lote as string | null) : undefined;
    if (stored && given !== undefined && before !== given) {
      const { error: transferError } = await supabase.from('ceba_lot_transfers').insert({
        user_id: ctx.userId,
        ...haciendaScope(ctx.haciendaId),
        animal_id: input.id,
        from_lote: lotOf(before),
        to_lote: lotOf(given),
        date: farmToday(),
        reason: null,
      });
      if (transferError) console.error('Failed to log lot transfer:', transferError);
    }
    return toAnimalRow(row);
  }

  let link: string | null = null;
  if (input.birth_id) {
    const { data: birth } = await withHacienda(
      supabase.from('births').select(columns('child_animal_id')).eq('user_id', ctx.userId),
      ctx.haciendaId,
    )
      .eq('id', input.birth_id)
      .maybeSingle();
    link = ((birth as unknown as Row | null)?.child_animal_id as string | null | undefined) ?? null;
  }
  const { data, error } = await supabase
    .from('ceba_animals')
    .insert({ user_id: ctx.userId, ...haciendaScope(ctx.haciendaId), ...fields, animal_uuid: link })
    .select(ANIMAL_COLUMNS)
    .single();
  if (error) throw error;
  const row = toAnimalRow(data as unknown as Row);
  if (link) {
    await logAnimalEvent({
      animal_id: link,
      event_type: 'ceba_entry',
      occurred_at: row.entry_date,
      source_module: 'ceba',
      source_id: row.id,
      payload: {
        tag_number: row.tag_number,
        category: row.category,
        origin: row.origin,
        entry_weight: row.entry_weight,
        entry_age_months: row.entry_age_months,
      },
    });
  }
  return row;
}

/** Saves every row as a new animal, all at once; reports which rows were refused. */
export async function saveBulkCebaAnimals(list: readonly CebaAnimalInput[]): Promise<CebaBulkResult> {
  if (list.length === 0) return { saved: 0, errors: 0, failed: [] };
  const outcomes = await Promise.allSettled(
    list.map((animal) => saveCebaAnimal({ ...animal, id: undefined })),
  );
  const failed: number[] = [];
  outcomes.forEach((outcome, index) => {
    if (outcome.status === 'rejected') {
      failed.push(index);
      console.error('Bulk save error for animal:', list[index].tag_number, outcome.reason);
    }
  });
  return { saved: list.length - failed.length, errors: failed.length, failed };
}

export async function deleteCebaAnimal(id: string): Promise<void> {
  const ctx = await getServiceContext();
  const { error } = await withHacienda(
    supabase.from('ceba_animals').delete().eq('user_id', ctx.userId),
    ctx.haciendaId,
  ).eq('id', id);
  if (error) throw error;
}

/** The fattening row linked to a herd animal, in the active farm, or null. */
export async function findCebaAnimalByUuid(animalUuid: string): Promise<CebaAnimalRow | null> {
  try {
    const ctx = await getServiceContext();
    const { data, error } = await withHacienda(
      supabase.from('ceba_animals').select(columns('*')).eq('user_id', ctx.userId),
      ctx.haciendaId,
    )
      .eq('animal_uuid', animalUuid)
      .limit(1);
    // A read that failed is no answer: "not in fattening" would hide the animal's record there.
    if (error) throw error;
    const row = (data as unknown as Row[] | null)?.[0];
    return row ? toAnimalRow(row) : null;
  } catch (error) {
    console.error('Error finding the fattening record:', error);
    throw error;
  }
}

// ---- weighings ----

export async function loadCebaWeighings(animalId: string): Promise<CebaWeighing[]> {
  const ctx = await getServiceContext();
  const { data, error } = await withHacienda(
    supabase.from('ceba_weighings').select(columns('*')).eq('user_id', ctx.userId),
    ctx.haciendaId,
  )
    .eq('animal_id', animalId)
    .order('date', { ascending: false })
    .limit(CEBA_DETAIL_LIMIT);
  if (error) {
    console.error('Error loading weighings:', error);
    throw error;
  }
  return ((data ?? []) as unknown as Row[]).map(toWeighing);
}

export async function saveCebaWeighing(input: CebaWeighingInput): Promise<CebaWeighing> {
  const ctx = await getServiceContext();
  const fields = {
    animal_id: input.animal_id,
    date: input.date,
    weight: input.weight,
    body_condition: input.body_condition ?? null,
    notes: input.notes ?? null,
  };
  if (input.id) {
    const { data, error } = await withHacienda(
      supabase.from('ceba_weighings').update(fields).eq('user_id', ctx.userId),
      ctx.haciendaId,
    )
      .eq('id', input.id)
      .select(columns('*'));
    if (error) throw error;
    const row = (data as unknown as Row[] | null)?.[0];
    if (!row) throw new Error('Pesaje no encontrado');
    return toWeighing(row);
  }
  const { data, error } = await supabase
    .from('ceba_weighings')
    .insert({ user_id: ctx.userId, ...haciendaScope(ctx.haciendaId), ...fields })
    .select(columns('*'))
    .single();
  if (error) throw error;
  const weighing = toWeighing(data as unknown as Row);
  const { data: animal } = await withHacienda(
    supabase.from('ceba_animals').select(columns('animal_uuid')).eq('user_id', ctx.userId),
    ctx.haciendaId,
  )
    .eq('id', input.animal_id)
    .maybeSingle();
  const link = (animal as unknown as Row | null)?.animal_uuid as string | null | undefined;
  if (link) {
    await logAnimalEvent({
      animal_id: link,
      event_type: 'weighing',
      occurred_at: weighing.date,
      source_module: 'ceba',
      source_id: weighing.id,
      payload: { weight: weighing.weight, body_condition: weighing.body_condition },
    });
  }
  return weighing;
}

/** One insert for every row: all are stored or none. */
export async function saveBulkCebaWeighings(list: readonly CebaWeighingInput[]): Promise<CebaBulkResult> {
  if (list.length === 0) return { saved: 0, errors: 0, failed: [] };
  const ctx = await getServiceContext();
  const rows = list.map((w) => ({
    user_id: ctx.userId,
    ...haciendaScope(ctx.haciendaId),
    animal_id: w.animal_id,
    date: w.date,
    weight: w.weight,
    body_condition: w.body_condition || null,
    notes: w.notes || null,
  }));
  const { error } = await supabase.from('ceba_weighings').insert(rows);
  if (error) {
    console.error('Bulk weighing error:', error);
    return { saved: 0, errors: list.length, failed: list.map((_, i) => i) };
  }
  return { saved: list.length, errors: 0, failed: [] };
}

// ---- health events ----

export async function loadCebaHealthEvents(animalId: string): Promise<CebaHealthEvent[]> {
  const ctx = await getServiceContext();
  const { data, error } = await withHacienda(
    supabase.from('ceba_health_events').select(columns('*')).eq('user_id', ctx.userId),
    ctx.haciendaId,
  )
    .eq('animal_id', animalId)
    .order('date', { ascending: false })
    .limit(CEBA_DETAIL_LIMIT);
  if (error) {
    console.error('Error loading health events:', error);
    throw error;
  }
  return (data ?? []) as unknown as CebaHealthEvent[];
}

export async function saveCebaHealthEvent(input: CebaHealthEventInput): Promise<CebaHealthEvent> {
  const ctx = await getServiceContext();
  const fields = {
    animal_id: input.animal_id,
    type: input.type,
    date: input.date,
    product: input.product,
    dose: input.dose || null,
    withdrawal_days: input.withdrawal_days || null,
    next_due_date: input.next_due_date || null,
    notes: input.notes || null,
  };
  if (input.id) {
    const { data, error } = await withHacienda(
      supabase.from('ceba_health_events').update(fields).eq('user_id', ctx.userId),
      ctx.haciendaId,
    )
      .eq('id', input.id)
      .select(columns('*'));
    if (error) throw error;
    const row = (data as unknown as Row[] | null)?.[0];
    if (!row) throw new Error('Evento no encontrado');
    return row as unknown as CebaHealthEvent;
  }
  const { data, error } = await supabase
    .from('ceba_health_events')
    .insert({ user_id: ctx.userId, ...haciendaScope(ctx.haciendaId), ...fields })
    .select(columns('*'))
    .single();
  if (error) throw error;
  return data as unknown as CebaHealthEvent;
}

export async function deleteCebaHealthEvent(id: string): Promise<void> {
  const ctx = await getServiceContext();
  const { error } = await withHacienda(
    supabase.from('ceba_health_events').delete().eq('user_id', ctx.userId),
    ctx.haciendaId,
  ).eq('id', id);
  if (error) throw error;
}

// ---- lot moves ----

export async function loadCebaLotTransfers(animalId: string): Promise<CebaLotTransfer[]> {
  const ctx = await getServiceContext();
  const { data, error } = await withHacienda(
    supabase.from('ceba_lot_transfers').select(columns('*')).eq('user_id', ctx.userId),
    ctx.haciendaId,
  )
    .eq('animal_id', animalId)
    .order('date', { ascending: false })
    .limit(CEBA_DETAIL_LIMIT);
  if (error) {
    console.error('Error loading lot transfers:', error);
    throw error;
  }
  return (data ?? []) as unknown as CebaLotTransfer[];
}

export async function moveCebaAnimals(
  ids: readonly string[],
  fromLote: string | null,
  toLote: string | null,
  date: string,
  reason?: string | null,
): Promise<void> {
  if (ids.length === 0) return;
  const ctx = await getServiceContext();
  const { error } = await withHacienda(
    supabase
      .from('ceba_animals')
      .update({ current_lote: toLote || null })
      .eq('user_id', ctx.userId),
    ctx.haciendaId,
  ).in('id', [...ids]);
  if (error) throw error;
  const { error: transferError } = await supabase.from('ceba_lot_transfers').insert(
    ids.map((id) => ({
      user_id: ctx.userId,
      ...haciendaScope(ctx.haciendaId),
      animal_id: id,
      from_lote: fromLote || null,
      to_lote: toLote || null,
      date,
      reason: reason || null,
    })),
  );
  if (transferError) console.error('Failed to log lot transfers:', transferError);
}

// ---- exits ----

/** Records the exits and, for a sale, the sale and its lines: all of it or nothing. */
export async function registerCebaExit(
  exits: readonly CebaExitEntry[],
  sale?: CebaSaleInfo | null,
): Promise<void> {
  await getServiceContext();
  const { error } = await supabase.rpc('ceba_register_exit', { p_exits: exits, p_sale: sale ?? null });
  if (error) throw error;
}
