import { supabase } from '@/core/supabase';
import { checkMissingHacienda, getServiceContext, withHacienda } from '@/core/serviceContext';
import { loadReproductionAnimalSummaries, normalizeSpecies } from '@/modules/ReproductionModule';
import { isWeaningModuleMissing, throwWeaningFailure } from './weaningErrors';
import { daysBetween, parseLocalDate, todayAtLocalMidnight } from './weaningDays';
import {
  OPEN_WEANING_STATUSES,
  type AnimalLifecycleSummary,
  type AnimalWeaningEvents,
  type WeaningBoardEntry,
  type WeaningEvent,
  type WeaningStatus,
} from './weaningTypes';

const LIFECYCLE_COLUMNS: string =
  'id, child_animal_id, mother_animal_id, status, expected_weaning_date, actual_weaning_date';
const ANIMAL_COLUMNS: string = 'id, birth_date_confidence';
export const BOARD_CEILING = 20_000;

type Row = Record<string, unknown>;
const messageOf = (error: { message?: string | null } | null | undefined) => String(error?.message ?? '');
const isOpen = (status: unknown) => OPEN_WEANING_STATUSES.includes(status as WeaningStatus);

function boardSex(sex: unknown): WeaningBoardEntry['sex'] {
  const lower = String(sex ?? '').toLowerCase();
  return lower === 'macho' ? 'Macho' : lower === 'hembra' ? 'Hembra' : 'Desconocido';
}

function boardSpecies(type: unknown): WeaningBoardEntry['animal_type'] {
  const species = normalizeSpecies(type == null ? '' : String(type));
  return species === 'bufalo' ? 'Bufalo' : species === 'vacuno' ? 'Vacuno' : 'Otro';
}

/** One row of `weaning_board_births`: an open event's birth id and its birth's raw fields. */
type BoardBirth = {
  birth_id: string;
  sex: string | null;
  animal_type: string | null;
  condition: string | null;
  birth_date_confidence: string | null;
};

// Named as weaning_board_births names them.
const BIRTH_COLUMNS = 'birth_id:id, sex, animal_type, condition, birth_date_confidence';

// Ids per read of births by id, so that a long list never outgrows a request's address.
const IDS_PER_READ = 200;

/**
 * The births of events that opened between the board's two reads, which the births' read did not
 * see yet: read by their ids, on the same farm as the births' read takes them.
 */
async function birthsOpenedMeanwhile(ids: string[], haciendaId: string | null): Promise<BoardBirth[]> {
  const found: BoardBirth[] = [];
  for (let start = 0; start < ids.length; start += IDS_PER_READ) {
    let read = supabase
      .from('births')
      .select(BIRTH_COLUMNS)
      .in('id', ids.slice(start, start + IDS_PER_READ));
    if (haciendaId) read = read.eq('hacienda_id', haciendaId);
    const { data, error } = await read;
    if (error) throwWeaningFailure(error, 'No se pudo cargar el tablero de destetes');
    found.push(...((data ?? []) as unknown as BoardBirth[]));
  }
  return found;
}

/** The farm's open weanings, earliest expected first, with their births' data and day counts. */
export async function loadWeaningBoard(): Promise<WeaningBoardEntry[]> {
  const { haciendaId } = await getServiceContext();
  if (!haciendaId) checkMissingHacienda();
  // The events and their births' fields are read side by side, each on its own connection: one
  // read joining them kept one connection busy with the join, the sort and the whole answer.
  const farm = { p_hacienda_id: haciendaId ?? null };
  const [events, births] = await Promise.all([
    supabase.rpc('weaning_board', farm).range(0, BOARD_CEILING - 1),
    supabase.rpc('weaning_board_births', farm).range(0, BOARD_CEILING - 1),
  ]);
  const error = events.error ?? births.error;
  if (error) throwWeaningFailure(error, 'No se pudo cargar el tablero de destetes');
  const rows = (events.data ?? []) as unknown as WeaningEvent[];
  const birthOf = new Map<string, BoardBirth>();
  for (const birth of (births.data ?? []) as unknown as BoardBirth[]) birthOf.set(birth.birth_id, birth);
  const unseen = rows.filter((event) => !birthOf.has(event.birth_id)).map((event) => event.birth_id);
  if (unseen.length > 0) {
    for (const birth of await birthsOpenedMeanwhile(unseen, haciendaId ?? null))
      birthOf.set(birth.birth_id, birth);
  }

  const today = todayAtLocalMidnight();
  // A board's dates repeat, and each day count costs time-zone lookups of two local dates: each
  // date text's count is worked out once.
  const sinceBirth = new Map<string, number>();
  const daysSinceBirth = (text: string) => {
    let days = sinceBirth.get(text);
    if (days === undefined) {
      const born = parseLocalDate(text);
      sinceBirth.set(text, (days = born ? Math.max(0, daysBetween(born, today)) : 0));
    }
    return days;
  };
  const untilDue = new Map<string, number>();
  const daysUntilDue = (text: string) => {
    let days = untilDue.get(text);
    if (days === undefined) {
      const expected = parseLocalDate(text);
      untilDue.set(text, (days = expected ? daysBetween(today, expected) : 0));
    }
    return days;
  };
  // So do the births' species texts, and each is normalized letter by letter.
  const species = new Map<unknown, WeaningBoardEntry['animal_type']>();
  const speciesOf = (text: unknown) => {
    let kind = species.get(text);
    if (kind === undefined) species.set(text, (kind = boardSpecies(text)));
    return kind;
  };
  return rows.map((event) => {
    const birth = birthOf.get(event.birth_id);
    // Each entry is built in one literal: spreading the event into it and adding six fields took
    // most of a 20,000-entry board's time on the page.
    return {
      id: event.id,
      birth_id: event.birth_id,
      child_animal_id: event.child_animal_id,
      mother_animal_id: event.mother_animal_id,
      child_code: event.child_code,
      mother_label: event.mother_label,
      birth_date: event.birth_date,
      expected_weaning_date: event.expected_weaning_date,
      actual_weaning_date: event.actual_weaning_date,
      status: event.status,
      notes: event.notes,
      activity_id: event.activity_id,
      activity_task_id: event.activity_task_id,
      source: event.source,
      sex: boardSex(birth?.sex),
      animal_type: speciesOf(birth?.animal_type ?? null),
      birth_date_confidence: String(birth?.birth_date_confidence || 'legacy'),
      condition: String(birth?.condition || 'Sano'),
      days_since_birth: daysSinceBirth(event.birth_date),
      days_until_due: daysUntilDue(event.expected_weaning_date),
    };
  });
}

export async function completeWeaning(
  eventId: string,
  actualDate: string,
  notes?: string | null,
): Promise<unknown> {
  await getServiceContext();
  const { data, error } = await supabase.rpc('weaning_complete', {
    p_weaning_event_id: eventId,
    p_actual_date: actualDate,
    p_notes: notes === undefined ? null : notes,
  });
  if (error) throwWeaningFailure(error, 'No se pudo registrar el destete');
  return data ?? {};
}

/** Brings the review work days up to date; a database without them is no failure. */
export async function syncWeaningActivities(): Promise<void> {
  await getServiceContext();
  const { error } = await supabase.rpc('weaning_sync_all_activities');
  if (!error) return;
  if (isWeaningModuleMissing(error)) return;
  throw new Error(messageOf(error) || 'No se pudo sincronizar actividades de destete');
}

function emptySummary(confidence?: unknown): AnimalLifecycleSummary {
  return {
    birth_date_confidence: String(confidence || 'legacy'),
    pending_offspring_count: 0,
    next_weaning_date: null,
    weaning_status: null,
    expected_weaning_date: null,
    actual_weaning_date: null,
    reproduction_status: null,
    pregnancy_status: null,
    open_days: null,
    last_service_date: null,
    next_reproduction_due_date: null,
  };
}

/** Each animal's weaning as calf and as mother, with its reproduction state. */
export async function loadAnimalLifecycle(animalIds: string[]): Promise<Map<string, AnimalLifecycleSummary>> {
  const result = new Map<string, AnimalLifecycleSummary>();
  if (animalIds.length === 0) return result;
  const ids = [...new Set(animalIds)];
  const { haciendaId } = await getServiceContext();
  const list = ids.join(',');
  const [animals, events, reproduction] = await Promise.all([
    withHacienda(supabase.from('animals').select(ANIMAL_COLUMNS).in('id', ids), haciendaId),
    withHacienda(
      supabase
        .from('weaning_events')
        .select(LIFECYCLE_COLUMNS)
        .or(`child_animal_id.in.(${list}),mother_animal_id.in.(${list})`),
      haciendaId,
    ),
    loadReproductionAnimalSummaries(ids).catch(() => new Map()),
  ]);
  for (const [read, fallback] of [
    [animals, 'No se pudo cargar el ciclo de vida animal'],
    [events, 'No se pudo cargar eventos de destete'],
  ] as const) {
    if (read.error) {
      if (isWeaningModuleMissing(read.error)) return new Map();
      throw new Error(messageOf(read.error) || fallback);
    }
  }
  const entry = (id: string) => {
    let summary = result.get(id);
    if (!summary) result.set(id, (summary = emptySummary()));
    return summary;
  };
  for (const row of (animals.data ?? []) as unknown as Row[])
    result.set(String(row.id), emptySummary(row.birth_date_confidence));
  for (const event of (events.data ?? []) as unknown as Row[]) {
    const expected = (event.expected_weaning_date as string | null) ?? null;
    if (event.child_animal_id) {
      const calf = entry(String(event.child_animal_id));
      if (!calf.expected_weaning_date || (expected != null && calf.expected_weaning_date < expected)) {
        calf.weaning_status = event.status as WeaningStatus;
        calf.expected_weaning_date = expected;
        calf.actual_weaning_date = (event.actual_weaning_date as string | null) ?? null;
      }
    }
    if (event.mother_animal_id && isOpen(event.status)) {
      const mother = entry(String(event.mother_animal_id));
      mother.pending_offspring_count += 1;
      if (!mother.next_weaning_date || (expected != null && mother.next_weaning_date > expected)) {
        mother.next_weaning_date = expected;
      }
    }
  }
  for (const [id, summary] of reproduction as Map<string, Record<string, unknown>>) {
    const target = entry(id);
    target.reproduction_status = (summary.reproduction_status as string | null) ?? null;
    target.pregnancy_status = (summary.pregnancy_status as string | null) ?? null;
    target.open_days = (summary.open_days as number | null) ?? null;
    target.last_service_date = (summary.last_service_date as string | null) ?? null;
    target.next_reproduction_due_date = (summary.next_reproduction_due_date as string | null) ?? null;
  }
  return result;
}

/** The events of one animal as calf and as mother, newest birth first; a failed side is empty. */
export async function loadWeaningEventsForAnimal(animalId: string): Promise<AnimalWeaningEvents> {
  const { haciendaId } = await getServiceContext();
  const side = (column: string) =>
    withHacienda(supabase.from('weaning_events').select('*').eq(column, animalId), haciendaId).order(
      'birth_date',
      {
        ascending: false,
      },
    );
  const [asCalf, asMother] = await Promise.all([side('child_animal_id'), side('mother_animal_id')]);
  // Weanings that could not be read are not an animal without weanings.
  if (asCalf.error) throw asCalf.error;
  if (asMother.error) throw asMother.error;
  return {
    asCalf: (asCalf.data ?? []) as unknown as WeaningEvent[],
    asMother: (asMother.data ?? []) as unknown as WeaningEvent[],
  };
}
