// The milk module's data layer: lactations and weighings of the signed-in user in the active
// farm, the database's milk figures, and the rows of a day's control sheet. It keeps no state:
// every call takes the user and the farm afresh.
import { supabase } from '@/core/supabase';
import { getServiceContext, haciendaScope, profileStamp, withHacienda } from '@/core/serviceContext';
import { logAnimalEvent } from '@/core/events/traceabilityService';
import { milkReadFailure, milkWriteFailure, type MilkDbError } from './milkErrors';
import {
  DEFAULT_CALF_SIZE,
  DEFAULT_MILKING_TYPE,
  EMPTY_HERD_SUMMARY,
  type ActiveLactation,
  type LactationPeriod,
  type MilkAnimalDashboardRow,
  type MilkControlRow,
  type MilkDailyTotal,
  type MilkHerdSummary,
  type MilkRangeRecord,
  type MilkWeighingRecord,
} from './milkTypes';

type Row = Record<string, unknown>;

const SOURCE_MODULE = 'milk_weighing';
const DAY_CONFLICT = 'user_id,animal_id,date';
const RANGE_SELECT =
  '*, milk_lactation_periods(calving_date, species, animals(code, display_name, animal_type, current_lote))';

export const LACTATION_LIMIT = 50_000;
export const ANIMAL_WEIGHING_LIMIT = 1_500;
export const DAY_WEIGHING_LIMIT = 20_000;
export const RANGE_WEIGHING_LIMIT = 50_000;

const num = (value: unknown): number => {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : 0;
};
const numOrNull = (value: unknown): number | null =>
  value === null || value === undefined || value === '' ? null : num(value);
const text = (value: unknown): string => (value === null || value === undefined ? '' : String(value));

function toWeighing(row: Row): MilkWeighingRecord {
  return {
    ...(row as unknown as MilkWeighingRecord),
    am_liters: numOrNull(row.am_liters),
    pm_liters: numOrNull(row.pm_liters),
    total_liters: numOrNull(row.total_liters),
  };
}

function fail(error: unknown): never {
  throw milkReadFailure(error as MilkDbError);
}

/** The farm's active lactations with their animals, as the database orders them. */
export async function loadActiveLactations(): Promise<ActiveLactation[]> {
  const { haciendaId } = await getServiceContext();
  const { data, error } = await supabase.rpc('milk_load_active_lactations', { p_hacienda_id: haciendaId });
  if (error) fail(error);
  return ((data as Row[] | null) ?? []).map((row) => ({
    ...(row as unknown as ActiveLactation),
    animal_code: text(row.animal_code),
    dim: num(row.dim),
  }));
}

/** The lactations of the farm, or of one animal, newest calving first. */
export async function loadLactations(animalId?: string): Promise<LactationPeriod[]> {
  const { userId, haciendaId } = await getServiceContext();
  let query = withHacienda(
    supabase.from('milk_lactation_periods').select('*').eq('user_id', userId),
    haciendaId,
  );
  if (animalId) query = query.eq('animal_id', animalId);
  const { data, error } = await query.order('calving_date', { ascending: false }).limit(LACTATION_LIMIT);
  if (error) fail(error);
  return (data as LactationPeriod[] | null) ?? [];
}

/** One animal's weighings between the optional bounds, newest first. */
export async function loadAnimalWeighings(
  animalId: string,
  from?: string | null,
  to?: string | null,
): Promise<MilkWeighingRecord[]> {
  const { userId, haciendaId } = await getServiceContext();
  let query = withHacienda(
    supabase.from('milk_weighing_records').select('*').eq('user_id', userId).eq('animal_id', animalId),
    haciendaId,
  );
  if (from) query = query.gte('date', from);
  if (to) query = query.lte('date', to);
  const { data, error } = await query.order('date', { ascending: false }).limit(ANIMAL_WEIGHING_LIMIT);
  if (error) fail(error);
  return ((data as Row[] | null) ?? []).map(toWeighing);
}

/** The weighings of one day, oldest first. */
export async function loadWeighingsForDate(date: string): Promise<MilkWeighingRecord[]> {
  const { userId, haciendaId } = await getServiceContext();
  const query = withHacienda(
    supabase.from('milk_weighing_records').select('*').eq('user_id', userId).eq('date', date),
    haciendaId,
  );
  const { data, error } = await query.order('created_at', { ascending: true }).limit(DAY_WEIGHING_LIMIT);
  if (error) fail(error);
  return ((data as Row[] | null) ?? []).map(toWeighing);
}

interface EmbeddedLactation {
  calving_date?: string | null;
  species?: string | null;
  animals?: { code?: string | null; display_name?: string | null; current_lote?: string | null } | null;
}

/** The weighings of a date range (both ends included) with their lactation and animal, newest first. */
export async function loadWeighingsByRange(
  from: string,
  to: string,
  species?: string | null,
): Promise<MilkRangeRecord[]> {
  const { userId, haciendaId } = await getServiceContext();
  const query = withHacienda(
    supabase
      .from('milk_weighing_records')
      .select(RANGE_SELECT)
      .eq('user_id', userId)
      .gte('date', from)
      .lte('date', to),
    haciendaId,
  );
  const { data, error } = await query.order('date', { ascending: false }).limit(RANGE_WEIGHING_LIMIT);
  if (error) fail(error);
  const records = ((data as Row[] | null) ?? []).map((row) => {
    const lactation = row.milk_lactation_periods as EmbeddedLactation | null | undefined;
    const animal = lactation?.animals ?? null;
    const rest = { ...row };
    delete rest.milk_lactation_periods;
    return {
      ...toWeighing(rest),
      animal_code: text(animal?.code),
      animal_name: text(animal?.display_name || animal?.code),
      animal_lote: animal?.current_lote ?? null,
      animal_species: text(lactation?.species),
      calving_date: text(lactation?.calving_date),
      has_lactation: Boolean(lactation),
    };
  });
  const kept = species ? records.filter((r) => r.has_lactation && r.animal_species === species) : records;
  return kept.map((record) => {
    const plain: MilkRangeRecord & { has_lactation?: boolean } = { ...record };
    delete plain.has_lactation;
    return plain;
  });
}

/** Per animal in lactation: recent average, peak, last litres and trend. */
export async function getMilkAnimalDashboard(): Promise<MilkAnimalDashboardRow[]> {
  const { haciendaId } = await getServiceContext();
  const { data, error } = await supabase.rpc('milk_animal_dashboard', { p_hacienda_id: haciendaId });
  if (error) fail(error);
  return ((data as Row[] | null) ?? []).map((row) => ({
    animal_id: text(row.animal_id),
    animal_code: text(row.animal_code),
    animal_name: text(row.animal_name),
    species: text(row.species),
    lactation_id: text(row.lactation_id),
    calving_date: text(row.calving_date),
    dim: num(row.dim),
    avg_7d: num(row.avg_7d),
    peak_liters: num(row.peak_liters),
    last_liters: num(row.last_liters),
    trend: row.trend ? String(row.trend) : 'unknown',
  }));
}

/** The farm's litres per day with weighings between the dates, newest first. */
export async function loadMilkDailyTotals(from: string, to: string): Promise<MilkDailyTotal[]> {
  const { haciendaId } = await getServiceContext();
  const { data, error } = await supabase.rpc('milk_daily_totals', {
    p_date_from: from,
    p_date_to: to,
    p_hacienda_id: haciendaId,
  });
  if (error) fail(error);
  return ((data as Row[] | null) ?? []).map((row) => ({
    date: text(row.date),
    total_liters: num(row.total_liters),
    record_count: num(row.record_count),
  }));
}

/** The herd's litres of today, the week and the month, and its animals in lactation. */
export async function getMilkHerdSummary(): Promise<MilkHerdSummary> {
  const { haciendaId } = await getServiceContext();
  const { data, error } = await supabase.rpc('milk_herd_summary', { p_hacienda_id: haciendaId });
  if (error) fail(error);
  const row = (Array.isArray(data) ? data[0] : data) as Row | null | undefined;
  if (!row) return { ...EMPTY_HERD_SUMMARY };
  return {
    total_today: num(row.total_today),
    total_week: num(row.total_week),
    total_month: num(row.total_month),
    cows_in_lactation: num(row.cows_in_lactation),
    avg_del: num(row.avg_del),
  };
}

/** Orders active lactations by animal code, as the page's locale compares texts. */
export function sortByAnimalCode(lactations: ActiveLactation[]): ActiveLactation[] {
  return [...lactations].sort((a, b) => a.animal_code.localeCompare(b.animal_code));
}

/** Joins the day's weighings to the active lactations, one row per lactation. */
export function buildControlRows(
  lactations: ActiveLactation[],
  weighings: MilkWeighingRecord[],
): MilkControlRow[] {
  const byAnimal = new Map<string, MilkWeighingRecord>();
  // Oldest first, so a later record of the same animal replaces an earlier one.
  for (const w of weighings) byAnimal.set(w.animal_id, w);
  return lactations.map((lactation, index) => {
    const record = byAnimal.get(lactation.animal_id);
    const row: MilkControlRow = {
      position: index + 1,
      animal_id: lactation.animal_id,
      lactation_id: lactation.id,
      animal_code: lactation.animal_code,
      animal_name: lactation.animal_name,
      species: lactation.animal_type,
      dim: lactation.dim,
      am_liters: record?.am_liters ?? 0,
      pm_liters: record?.pm_liters ?? 0,
      total_liters: record?.total_liters ?? 0,
      calf_size: record?.calf_size || DEFAULT_CALF_SIZE,
      calf_present: record?.calf_present ?? false,
      milking_type: record?.milking_type || DEFAULT_MILKING_TYPE,
      notes: record?.notes ?? null,
      has_record: Boolean(record),
    };
    if (record) row.record_id = record.id;
    return row;
  });
}

/** The control sheet of a day: the active lactations (loaded when not given) with that day's weighings. */
export async function loadControlRows(
  date: string,
  lactations?: ActiveLactation[] | null,
): Promise<MilkControlRow[]> {
  const [active, weighings] = await Promise.all([
    lactations && lactations.length > 0 ? lactations : loadActiveLactations().then(sortByAnimalCode),
    loadWeighingsForDate(date),
  ]);
  return buildControlRows(active, weighings);
}

/** Opens a lactation for a female and writes its "lactation_start" entry. */
export async function createLactation(
  animalId: string,
  calvingDate: string,
  species: string,
  notes?: string | null,
): Promise<LactationPeriod> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await supabase
    .from('milk_lactation_periods')
    .insert({
      animal_id: animalId,
      birth_id: null,
      calving_date: calvingDate,
      species,
      status: 'active',
      notes: notes || null,
      user_id: userId,
      ...haciendaScope(haciendaId),
    })
    .select('*')
    .single();
  if (error) throw milkWriteFailure(error);
  const lactation = data as LactationPeriod;
  void logAnimalEvent({
    animal_id: lactation.animal_id,
    event_type: 'lactation_start',
    occurred_at: lactation.calving_date,
    source_module: SOURCE_MODULE,
    source_id: lactation.id,
    payload: { calving_date: lactation.calving_date, species: lactation.species },
  });
  return lactation;
}

/** Dries a lactation off; the notes given replace its notes. Writes "lactation_end". */
export async function dryOffLactation(
  lactationId: string,
  dryOffDate: string,
  notes?: string | null,
): Promise<LactationPeriod> {
  const { userId, haciendaId } = await getServiceContext();
  const lookup = supabase
    .from('milk_lactation_periods')
    .select('*')
    .eq('id', lactationId)
    .eq('user_id', userId);
  const found = await withHacienda(lookup, haciendaId).single();
  if (found.error) throw milkWriteFailure(found.error);
  const animalId = String((found.data as Row).animal_id);
  const { data, error } = await withHacienda(
    supabase
      .from('milk_lactation_periods')
      .update({ status: 'dry', dry_off_date: dryOffDate, notes: notes || null })
      .eq('id', lactationId)
      .eq('user_id', userId),
    haciendaId,
  )
    .select('*')
    .single();
  if (error) throw milkWriteFailure(error);
  void logAnimalEvent({
    animal_id: animalId,
    event_type: 'lactation_end',
    occurred_at: dryOffDate,
    source_module: SOURCE_MODULE,
    source_id: lactationId,
    payload: { dry_off_date: dryOffDate },
  });
  return data as LactationPeriod;
}

/** Changes the given columns of a lactation. */
export async function updateLactation(
  lactationId: string,
  changes: Partial<LactationPeriod>,
): Promise<LactationPeriod> {
  const { userId, haciendaId } = await getServiceContext();
  const { data, error } = await withHacienda(
    supabase
      .from('milk_lactation_periods')
      .update(changes as Record<string, unknown>)
      .eq('id', lactationId)
      .eq('user_id', userId),
    haciendaId,
  )
    .select('*')
    .single();
  if (error) throw milkWriteFailure(error);
  return data as LactationPeriod;
}

/** Deletes a lactation; the database removes its weighings with it. */
export async function deleteLactation(lactationId: string): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const { error } = await withHacienda(
    supabase.from('milk_lactation_periods').delete().eq('id', lactationId).eq('user_id', userId),
    haciendaId,
  );
  if (error) throw milkWriteFailure(error);
}

function weighingRow(record: MilkWeighingRecord, userId: string, haciendaId: string | null) {
  return {
    animal_id: record.animal_id,
    lactation_id: record.lactation_id || null,
    date: record.date,
    am_liters: record.am_liters ?? null,
    pm_liters: record.pm_liters ?? null,
    calf_size: record.calf_size,
    calf_present: record.calf_present,
    milking_type: record.milking_type,
    notes: record.notes || null,
    user_id: userId,
    ...haciendaScope(haciendaId),
  };
}

/** Saves one weighing: by id when it has one, else on its animal's day. Writes "milk_weighing". */
export async function saveWeighing(record: MilkWeighingRecord): Promise<MilkWeighingRecord> {
  const { userId, haciendaId } = await getServiceContext();
  const row = { ...weighingRow(record, userId, haciendaId), ...profileStamp() };
  const isEdit = Boolean(record.id) && !record.id.startsWith('temp_');
  const { data, error } = isEdit
    ? await withHacienda(
        supabase.from('milk_weighing_records').update(row).eq('id', record.id).eq('user_id', userId),
        haciendaId,
      )
        .select('*')
        .single()
    : await supabase
        .from('milk_weighing_records')
        .upsert(row, { onConflict: DAY_CONFLICT })
        .select('*')
        .single();
  if (error) throw milkWriteFailure(error);
  const saved = toWeighing(data as Row);
  void logAnimalEvent({
    animal_id: saved.animal_id,
    event_type: 'milk_weighing',
    occurred_at: saved.date,
    source_module: SOURCE_MODULE,
    source_id: saved.id,
    payload: {
      am_liters: record.am_liters ?? null,
      pm_liters: record.pm_liters ?? null,
      milking_type: record.milking_type,
      total_liters: saved.total_liters ?? null,
    },
  });
  return saved;
}

/** Saves many weighings in one request on their animals' days; reports counts, never throws on a refusal. */
export async function saveBulkWeighings(
  records: MilkWeighingRecord[],
): Promise<{ saved: number; errors: number }> {
  const { userId, haciendaId } = await getServiceContext();
  if (records.length === 0) return { saved: 0, errors: 0 };
  const rows = records.map((record) => weighingRow(record, userId, haciendaId));
  const { error } = await supabase.from('milk_weighing_records').upsert(rows, { onConflict: DAY_CONFLICT });
  if (error) {
    console.error('[milkWeighingService] saveBulkWeighings error:', error.message);
    return { saved: 0, errors: records.length };
  }
  return { saved: records.length, errors: 0 };
}

/** Deletes one weighing. */
export async function deleteWeighing(recordId: string): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const { error } = await withHacienda(
    supabase.from('milk_weighing_records').delete().eq('id', recordId).eq('user_id', userId),
    haciendaId,
  );
  if (error) throw milkWriteFailure(error);
}
