// The page's data layer for reproduction cycles: the database owns the cycle logic; this reads
// its answers, writes events through its function and mirrors each event into the animal feed.
import { supabase } from '@/core/supabase';
import { getServiceContext, withHacienda } from '@/core/serviceContext';
import { logAnimalEvent } from '@/core/events/traceabilityService';
import { farmToday } from '@/core/farmDay';
import { normalizeSpecies } from './birthCycleSync';
import { toReproductionCycle, toReproductionDashboardItem, toReproductionEvent } from './reproductionMappers';
import {
  errorText,
  isMissingSignature,
  isReproductionNotDeployed,
  reproductionFailure,
  type ReproductionDbError,
} from './reproductionErrors';
import type {
  RegisteredReproductionEvent,
  ReopenCycleResult,
  ReproductionAnimal,
  ReproductionCycle,
  ReproductionDashboardItem,
  ReproductionEvent,
  ReproductionEventInput,
  ReproductionHistory,
} from './reproductionTypes';

type Row = Record<string, unknown>;

/** The farm's cycles with their mothers and latest events, as the database derives them today. */
export async function getReproductionDashboard(includeClosed = false): Promise<ReproductionDashboardItem[]> {
  const { haciendaId } = await getServiceContext();
  const name = 'reproduction_get_dashboard';
  let { data, error } = await supabase.rpc(name, {
    p_include_closed: includeClosed,
    p_hacienda_id: haciendaId,
    p_today: farmToday(),
  });
  if (error && isMissingSignature(error as ReproductionDbError, name)) {
    console.warn(
      '[reproductionService] RPC reproduction_get_dashboard sin p_today (mig 20260661 no aplicada). Reintentando con firma vieja.',
    );
    ({ data, error } = await supabase.rpc(name, {
      p_include_closed: includeClosed,
      p_hacienda_id: haciendaId,
    }));
  }
  if (error) {
    if (isReproductionNotDeployed(error as ReproductionDbError)) return [];
    throw new Error(errorText(error as ReproductionDbError, 'No se pudo cargar el tablero de reproduccion'));
  }
  return ((data as Row[] | null) ?? []).map(toReproductionDashboardItem);
}

const orNull = <T>(value: T | undefined | null): T | null => (value === undefined ? null : value);

/** Records one event on a cycle and writes it to the animal feed. */
export async function registerReproductionEvent(
  input: ReproductionEventInput,
): Promise<RegisteredReproductionEvent> {
  const base = {
    p_cycle_id: input.cycleId,
    p_event_type: input.eventType,
    p_event_date: input.eventDate,
    p_service_mode: orNull(input.serviceMode),
    p_sire_animal_id: orNull(input.sireAnimalId),
    p_sire_label: orNull(input.sireLabel),
    p_pregnancy_check_method: orNull(input.pregnancyCheckMethod),
    p_pregnancy_check_result: orNull(input.pregnancyCheckResult),
    p_linked_service_event_id: orNull(input.linkedServiceEventId),
    p_notes: orNull(input.notes),
  };
  const advanced = {
    p_semen_code: orNull(input.semenCode),
    p_semen_breed: orNull(input.semenBreed),
    p_semen_origin: orNull(input.semenOrigin),
    p_donor_mother_id: orNull(input.donorMotherId),
    p_recipient_mother_id: orNull(input.recipientMotherId),
    p_embryo_code: orNull(input.embryoCode),
  };
  const clinical = {
    p_loss_gestational_age_days: orNull(input.lossGestationalAgeDays),
    p_loss_cause: orNull(input.lossCause),
    p_loss_treatment: orNull(input.lossTreatment),
  };
  const name = 'reproduction_register_event';
  const anySet = (group: Record<string, unknown>) => Object.values(group).some((value) => value !== null);

  let { data, error } = await supabase.rpc(name, { ...base, ...advanced, ...clinical });
  if (error && isMissingSignature(error as ReproductionDbError, name)) {
    if (anySet(clinical)) {
      console.warn(
        '[reproductionService] RPC reproduction_register_event sin params clinicos (mig 20260671 no aplicada). Los campos de perdida (edad/causa/tratamiento) NO se persistiran hasta que la migracion se aplique en Supabase.',
      );
    }
    ({ data, error } = await supabase.rpc(name, { ...base, ...advanced }));
    if (error && isMissingSignature(error as ReproductionDbError, name)) {
      if (anySet(advanced)) {
        console.warn(
          '[reproductionService] RPC reproduction_register_event sin params advanced (mig 20260660 no aplicada). Los campos IA/TE/FIV NO se persistiran hasta que la migracion se aplique en Supabase.',
        );
      }
      ({ data, error } = await supabase.rpc(name, base));
    }
  }
  if (error)
    throw reproductionFailure(error as ReproductionDbError, 'No se pudo registrar el evento reproductivo');

  const answer = (data as Row | null) ?? {};
  const cycle = toReproductionCycle(answer.cycle as Row | undefined);
  const event = toReproductionEvent(answer.event as Row | undefined);
  await logReproductionEvent(cycle, event);
  return { cycle, event };
}

/** The feed's name for an event: a positive check is a confirmed pregnancy. */
export function reproductionFeedEventType(
  event: Pick<ReproductionEvent, 'event_type' | 'pregnancy_check_result'>,
) {
  return event.event_type === 'pregnancy_check' && event.pregnancy_check_result === 'positive'
    ? 'pregnancy_confirmed'
    : event.event_type;
}

/** Mirrors a registered event into the animal feed; a failed write only logs. */
export async function logReproductionEvent(
  cycle: ReproductionCycle,
  event: ReproductionEvent,
): Promise<void> {
  if (!event.mother_animal_id) return;
  await logAnimalEvent({
    animal_id: event.mother_animal_id,
    event_type: reproductionFeedEventType(event),
    occurred_at: event.event_date,
    source_module: 'reproduction',
    source_id: event.id,
    payload: {
      cycle_id: event.cycle_id,
      cycle_status: cycle.cycle_status,
      pregnancy_status: cycle.pregnancy_status,
      service_mode: event.service_mode,
      sire_label: event.sire_label,
      pregnancy_check_method: event.pregnancy_check_method,
      pregnancy_check_result: event.pregnancy_check_result,
      linked_service_event_id: event.linked_service_event_id,
      open_days: cycle.open_days,
      next_heat_due_date: cycle.next_heat_due_date,
      next_check_due_date: cycle.next_check_due_date,
    },
    ...(event.notes !== null ? { notes: event.notes } : {}),
  });
}

/** Opens the cycles that births already registered lack; answers how many births it synced. */
export async function runReproductionBackfill(): Promise<number> {
  const { data, error } = await supabase.rpc('reproduction_backfill_all');
  if (error) {
    if (isReproductionNotDeployed(error as ReproductionDbError)) return 0;
    throw new Error(
      errorText(error as ReproductionDbError, 'No se pudo ejecutar el backfill de reproduccion'),
    );
  }
  const synced = Number(
    (data as { birth_sync?: { births_synced?: unknown } } | null)?.birth_sync?.births_synced,
  );
  return Number.isFinite(synced) ? synced : 0;
}

export async function reopenReproductionCycle(cycleId: string, reason: string): Promise<ReopenCycleResult> {
  const { data, error } = await supabase.rpc('reproduction_reopen_cycle', {
    p_cycle_id: cycleId,
    p_reason: reason,
  });
  if (error) throw new Error(errorText(error as ReproductionDbError, 'No se pudo reabrir el ciclo'));
  const answer = (data as Row | null) ?? {};
  return {
    cycle_id: answer.cycle_id ? String(answer.cycle_id) : cycleId,
    reopened: answer.reopened === true,
    previous_closed_at: answer.previous_closed_at ? String(answer.previous_closed_at) : null,
    reason: answer.reason,
    ...(typeof answer.message === 'string' ? { message: answer.message } : {}),
  };
}

function toReproductionAnimal(row: Row): ReproductionAnimal | null {
  if (!row.id || !row.code) return null;
  return {
    id: String(row.id),
    code: String(row.code),
    display_name: row.display_name ? String(row.display_name) : null,
    animal_type: row.animal_type ? String(row.animal_type) : '',
    sex: row.sex ? String(row.sex) : null,
    status: row.status ? String(row.status) : null,
    birth_date: row.birth_date ? String(row.birth_date) : null,
    species:
      normalizeSpecies(row.animal_type ? String(row.animal_type) : '') === 'bufalo' ? 'bufalo' : 'vacuno',
  };
}

async function loadAnimalsOfSex(sex: 'hembra' | 'macho', failure: string): Promise<ReproductionAnimal[]> {
  const { haciendaId } = await getServiceContext();
  const query = supabase
    .from('animals')
    .select('id, code, display_name, animal_type, sex, status, birth_date');
  const { data, error } = await withHacienda(query, haciendaId)
    .eq('sex', sex)
    .eq('status', 'activo')
    .in('animal_type', ['vacuno', 'bufalo'])
    .order('code', { ascending: true })
    .range(0, 19_999);
  if (error) {
    if (isReproductionNotDeployed(error as ReproductionDbError)) return [];
    throw new Error(errorText(error as ReproductionDbError, failure));
  }
  return ((data as Row[] | null) ?? [])
    .map(toReproductionAnimal)
    .filter((a): a is ReproductionAnimal => a !== null);
}

export const loadReproductionFemales = () =>
  loadAnimalsOfSex('hembra', 'No se pudo cargar animales para reproduccion');
export const loadReproductionMales = () =>
  loadAnimalsOfSex('macho', 'No se pudo cargar machos para reproduccion');

/** One female's cycles and events, newest first, a page at a time. */
export async function loadReproductionHistoryForAnimal(
  animalId: string,
  options: { limit?: number; offset?: number; includeDashboardItems?: boolean } = {},
): Promise<ReproductionHistory> {
  const limit = Math.min(5000, Math.max(1, Math.trunc(options.limit ?? 500) || 1));
  const offset = Math.max(0, Math.trunc(options.offset ?? 0) || 0);
  const { haciendaId } = await getServiceContext();
  // A history that could not be read is not an animal without cycles: the caller says so.
  const page = async (table: string, dateColumn: string): Promise<Row[]> => {
    const query = supabase.from(table).select('*').eq('mother_animal_id', animalId);
    const { data, error } = await withHacienda(query, haciendaId)
      .order(dateColumn, { ascending: false })
      .range(offset, offset + limit);
    if (error) throw error;
    return (data as Row[] | null) ?? [];
  };
  const [cycleRows, eventRows] = await Promise.all([
    page('reproduction_cycles', 'calving_date'),
    page('reproduction_events', 'event_date'),
  ]);
  const history: ReproductionHistory = {
    cycles: cycleRows.slice(0, limit).map(toReproductionCycle),
    events: eventRows.slice(0, limit).map(toReproductionEvent),
    hasMore: cycleRows.length > limit || eventRows.length > limit,
    limit,
  };
  if (options.includeDashboardItems) {
    history.dashboardItems = (await getReproductionDashboard(true)).filter(
      (item) => item.mother_animal_id === animalId,
    );
  }
  return history;
}
