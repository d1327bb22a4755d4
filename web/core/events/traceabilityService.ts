import { supabase } from '../supabase';
import { getServiceContext, haciendaScope, withHacienda } from '../serviceContext';
import { equalsLiterally, escapeLikePattern, patternIsWider } from '../filterText';
import { normalizeOccurredAt } from './occurredAt';

export { ANIMAL_EVENT_LABELS, animalEventLabel } from './animalEventLabels';

/** One event as a screen writes it. */
export interface AnimalEvent {
  animal_id: string;
  event_type: string;
  occurred_at?: string | null;
  source_module: string;
  source_id?: string | null;
  payload?: Record<string, unknown> | null;
  notes?: string | null;
}

/** One feed row read back, with the animal's current data joined in. */
export interface AnimalTimelineEntry {
  id: string;
  user_id: string;
  animal_id: string;
  animal_code: string;
  animal_name: string | null;
  animal_type: string;
  sex: string | null;
  current_status: string;
  birth_date: string | null;
  mother_animal_id?: string | null;
  father_animal_id?: string | null;
  event_type: string;
  occurred_at: string;
  source_module: string;
  source_id: string | null;
  payload: Record<string, unknown>;
  notes: string | null;
  created_at: string;
}

const EVENT_COLUMNS =
  'id, user_id, animal_id, event_type, occurred_at, source_module, source_id, payload, notes, created_at';
const TIMELINE_ANIMAL =
  'animals!inner(code, display_name, animal_type, sex, status, birth_date, mother_animal_id, father_animal_id)';
const RECENT_ANIMAL = 'animals!inner(code, display_name, animal_type, sex, status, birth_date)';

export const TIMELINE_LIMIT = 500;

/** Inserts one event; never fails the operation that caused it. */
export async function logAnimalEvent(event: AnimalEvent): Promise<void> {
  try {
    await recordAnimalEvent(event);
  } catch (error) {
    // The database's refusal comes as its error record; anything else was met on the way.
    if (error instanceof Error) console.warn('[traceabilityService] logAnimalEvent unexpected error:', error);
    else
      console.warn('[traceabilityService] logAnimalEvent failed:', (error as { message?: string }).message);
  }
}

/**
 * Writes one event as the fact a form records (a weighing of the animal record), failing with
 * the database's refusal (a date outside the animal's life) so the form can show it.
 */
export async function recordAnimalEvent(event: AnimalEvent): Promise<void> {
  const { userId, haciendaId } = await getServiceContext();
  const { error } = await supabase.from('animal_events').insert({
    user_id: userId,
    ...haciendaScope(haciendaId),
    animal_id: event.animal_id,
    event_type: event.event_type,
    occurred_at: normalizeOccurredAt(event.occurred_at),
    source_module: event.source_module,
    source_id: event.source_id ?? null,
    payload: event.payload ?? {},
    notes: event.notes ?? null,
  });
  if (error) throw error;
}

interface EventRow {
  id: string;
  user_id: string;
  animal_id: string;
  event_type: string;
  occurred_at: string;
  source_module: string;
  source_id: string | null;
  payload: Record<string, unknown> | null;
  notes: string | null;
  created_at: string;
  animals?: {
    code?: string | null;
    display_name?: string | null;
    animal_type?: string | null;
    sex?: string | null;
    status?: string | null;
    birth_date?: string | null;
    mother_animal_id?: string | null;
    father_animal_id?: string | null;
  } | null;
}

function toEntry(row: EventRow, withParents: boolean): AnimalTimelineEntry {
  const animal = row.animals ?? {};
  const entry: AnimalTimelineEntry = {
    id: row.id,
    user_id: row.user_id,
    animal_id: row.animal_id,
    animal_code: animal.code ?? '',
    animal_name: animal.display_name ?? null,
    animal_type: animal.animal_type ?? '',
    sex: animal.sex ?? null,
    current_status: animal.status ?? '',
    birth_date: animal.birth_date ?? null,
    event_type: row.event_type,
    occurred_at: row.occurred_at,
    source_module: row.source_module,
    source_id: row.source_id ?? null,
    payload: row.payload ?? {},
    notes: row.notes ?? null,
    created_at: row.created_at,
  };
  if (withParents) {
    entry.mother_animal_id = animal.mother_animal_id ?? null;
    entry.father_animal_id = animal.father_animal_id ?? null;
  }
  return entry;
}

export async function getAnimalTimeline(animalId: string): Promise<AnimalTimelineEntry[]> {
  const { data, error } = await supabase
    .from('animal_events')
    .select(`${EVENT_COLUMNS}, ${TIMELINE_ANIMAL}`)
    .eq('animal_id', animalId)
    .order('occurred_at', { ascending: false })
    .limit(TIMELINE_LIMIT);
  if (error) {
    console.error('[traceabilityService] getAnimalTimeline error:', error.message);
    return [];
  }
  return ((data ?? []) as unknown as EventRow[]).map((row) => toEntry(row, true));
}

/** Whether the animal has any event in its feed: one row read, not the feed. */
export async function animalHasEvents(animalId: string): Promise<boolean> {
  const { data, error } = await supabase
    .from('animal_events')
    .select('id')
    .eq('animal_id', animalId)
    .limit(1);
  if (error) {
    console.error('[traceabilityService] animalHasEvents error:', error.message);
    return false;
  }
  return (data ?? []).length > 0;
}

export async function getRecentAnimalEvents(limit = 100): Promise<AnimalTimelineEntry[]> {
  const { userId, haciendaId } = await getServiceContext();
  const query = supabase
    .from('animal_events')
    .select(`${EVENT_COLUMNS}, ${RECENT_ANIMAL}`)
    .eq('user_id', userId);
  const { data, error } = await withHacienda(query, haciendaId)
    .order('occurred_at', { ascending: false })
    .limit(limit);
  if (error) {
    // The radar says it could not read them; none would read as a quiet farm.
    console.error('[traceabilityService] getRecentAnimalEvents error:', error.message);
    throw error;
  }
  return ((data ?? []) as unknown as EventRow[]).map((row) => toEntry(row, false));
}

/** The id of the user's animal with this ear tag or extra identifier, or null. */
export async function resolveAnimalIdByIdentifier(
  identifier: string | null | undefined,
  userId: string,
): Promise<string | null> {
  try {
    const needle = (identifier ?? '').trim().toLowerCase();
    if (!needle) return null;
    const pattern = escapeLikePattern(needle);
    // A widened pattern (typed "*") needs room to drop the rows that only the pattern matched.
    const room = patternIsWider(needle) ? 50 : 1;
    const byCode = await supabase
      .from('animals')
      .select('id, code')
      .eq('user_id', userId)
      .ilike('code', pattern)
      .limit(room);
    if (byCode.error) return null;
    const animal = (byCode.data ?? []).find((row) => equalsLiterally(row.code, needle));
    if (animal) return animal.id as string;

    const byIdentifier = await supabase
      .from('animal_identifiers')
      .select('animal_id, identifier, animals!inner(user_id)')
      .eq('animals.user_id', userId)
      .ilike('identifier', pattern)
      .limit(room);
    if (byIdentifier.error) return null;
    const found = (byIdentifier.data ?? []).find((row) => equalsLiterally(row.identifier, needle));
    return found ? (found.animal_id as string) : null;
  } catch {
    return null;
  }
}
