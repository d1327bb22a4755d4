import { supabase } from '../supabase';
import { getServiceContext, withHacienda, type ServiceContext } from '../serviceContext';
import { failureText } from '@/ui/notices/failureText';
import type { FichaTabAvailability } from './fichaTabs';
import { isRecord, mergeWeighings, type FeedWeighing, type WeighingEntry } from './weighings';

/** Which conditional tabs have rows; a table that cannot be read counts as having none. */
export async function loadFichaTabAvailability(animalId: string): Promise<FichaTabAvailability> {
  // No session read first: each request carries the session itself, and a signed-out read finds
  // no rows.
  const found = async (query: PromiseLike<{ data: unknown[] | null; error: unknown }>) => {
    const { data, error } = await query;
    return !error && (data?.length ?? 0) > 0;
  };
  const [ceba, produccion, destete] = await Promise.all([
    found(supabase.from('ceba_animals').select('id').eq('animal_uuid', animalId).limit(1)),
    found(supabase.from('milk_lactation_periods').select('id').eq('animal_id', animalId).limit(1)),
    found(
      supabase
        .from('weaning_events')
        .select('id')
        .or(`child_animal_id.eq.${animalId},mother_animal_id.eq.${animalId}`)
        .limit(1),
    ),
  ]);
  return {
    sanidad: true,
    pesaje: true,
    reproduccion: true,
    ubicacion: true,
    genealogia: true,
    historial: true,
    ceba,
    produccion,
    destete,
  };
}

const WEIGHING_LIMIT = 500;

/**
 * The animal's fattening weighings and feed weighings, newest first, each weighing once. The
 * fattening tables may not be installed: the feed's weighings are then the whole history.
 * `readContext` is the record's, whose session read is done once for all its reads.
 */
export async function loadWeighingHistory(
  animalId: string,
  readContext: () => Promise<ServiceContext> = getServiceContext,
): Promise<WeighingEntry[]> {
  // The two lists do not depend on each other: both reads run at once.
  const [ceba, events] = await Promise.all([
    loadCebaWeighingEntries(animalId),
    loadFeedWeighings(animalId, readContext),
  ]);
  return mergeWeighings(ceba, events);
}

async function loadFeedWeighings(
  animalId: string,
  readContext: () => Promise<ServiceContext>,
): Promise<FeedWeighing[]> {
  const { userId, haciendaId } = await readContext();
  const query = supabase
    .from('animal_events')
    .select('id, occurred_at, source_id, payload, notes, created_at')
    .eq('animal_id', animalId)
    .eq('event_type', 'weighing')
    .eq('user_id', userId);
  const { data } = await withHacienda(query, haciendaId)
    .order('occurred_at', { ascending: false })
    .order('created_at', { ascending: false })
    .limit(WEIGHING_LIMIT);
  return (data ?? []) as FeedWeighing[];
}

interface CebaWeighingRow {
  id: string;
  date: string;
  weight: unknown;
  body_condition: unknown;
  notes: string | null;
  created_at?: string | null;
}

/**
 * The weighings of the animal's fattening record. An animal may have more than one such record:
 * one of them is read, as before, with its weighings embedded in the same answer, so that the
 * record and its weighings take one round trip instead of two.
 */
async function loadCebaWeighingEntries(animalId: string): Promise<WeighingEntry[]> {
  const { data } = await supabase
    .from('ceba_animals')
    .select('id, ceba_weighings(id, date, weight, body_condition, notes, created_at)')
    .eq('animal_uuid', animalId)
    .order('date', { referencedTable: 'ceba_weighings', ascending: false })
    .order('created_at', { referencedTable: 'ceba_weighings', ascending: false })
    .limit(WEIGHING_LIMIT, { referencedTable: 'ceba_weighings' })
    .limit(1);
  const rows = ((data as { ceba_weighings: CebaWeighingRow[] | null }[] | null)?.[0]?.ceba_weighings ??
    []) as CebaWeighingRow[];
  return rows.map((row) => ({
    id: row.id,
    date: row.date,
    weight: Number(row.weight),
    body_condition: typeof row.body_condition === 'number' ? row.body_condition : null,
    source: 'ceba' as const,
    notes: row.notes ?? null,
    recorded_at: row.created_at ?? null,
  }));
}

/** One line of the location history. */
export interface LocationMove {
  id: string;
  date: string;
  from_lote: string | null;
  to_lote: string | null;
  from_potrero: string | null;
  to_potrero: string | null;
  notes: string | null;
}

const text = (value: unknown) =>
  typeof value === 'string' && value !== '' ? value : typeof value === 'number' ? String(value) : null;

export function toLocationMove(event: {
  id: string;
  occurred_at: string;
  payload: unknown;
  notes: string | null;
}): LocationMove {
  const p = isRecord(event.payload) ? event.payload : {};
  return {
    id: event.id,
    date: event.occurred_at,
    from_lote: text(p.from_lote),
    to_lote: text(p.to_lote) ?? text(p.lote),
    from_potrero: text(p.from_potrero_name),
    to_potrero: text(p.to_potrero_name),
    notes: event.notes,
  };
}

/** The animal's lot and paddock moves, newest first; unreadable as none. */
export async function loadLocationHistory(animalId: string): Promise<LocationMove[]> {
  const { data, error } = await supabase
    .from('animal_events')
    .select('id, occurred_at, payload, notes')
    .eq('animal_id', animalId)
    .eq('event_type', 'potrero_change')
    .order('occurred_at', { ascending: false })
    .order('created_at', { ascending: false });
  if (error) throw error;
  if (!data) return [];
  return (data as { id: string; occurred_at: string; payload: unknown; notes: string | null }[]).map(
    toLocationMove,
  );
}

/** What the edit form shows for a refused save. */
export function animalSaveErrorMessage(code: string, error: unknown): string {
  const message =
    (isRecord(error) && typeof error.message === 'string' ? error.message : null) ??
    (error instanceof Error ? error.message : String(error));
  const raw = `${message} ${isRecord(error) && typeof error.code === 'string' ? error.code : ''}`;
  if (/duplicate key|23505|animals_user_code_live_unique/i.test(raw)) {
    return `Ya existe otro animal con el código "${code}". Usá un código único.`;
  }
  // The database's refusals in words and the page's own messages; never PostgreSQL's own text.
  return `No se pudo guardar: ${failureText(error, 'revisa tu conexión e inténtalo de nuevo.')}`;
}
