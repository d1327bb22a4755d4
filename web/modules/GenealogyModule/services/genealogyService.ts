// The page's access to the genealogy functions of the database: search, family, birth
// registration with its older fallback, the queue of unresolved parent references, the re-sync
// and deaths. Each operation is one call; nothing is kept between calls.
import { supabase } from '@/core/supabase';
import { getServiceContext, withHacienda } from '@/core/serviceContext';
import { syncReproductionCycleForBirth } from '@/modules/ReproductionModule';
import {
  birthCodeForDate,
  isManagedBirthFlowMissing,
  saveManagedBirth,
  type ManagedBirthInput,
} from './birthWorkflowService';

export const GENEALOGY_NOT_DEPLOYED_MESSAGE =
  'El modulo genealogico no esta desplegado en Supabase. Ejecuta los SQL de isolated/genealogy_module/sql.';

export interface GenealogySearchHit {
  animal_id: string;
  code: string;
  display_name: string | null;
  sex: string | null;
  status: string | null;
  animal_type: string | null;
}

export interface GenealogyNode {
  id: string;
  code: string;
  display_name?: string | null;
  sex?: string | null;
  status?: string | null;
  birth_date?: string | null;
  animal_type?: string | null;
  depth?: number;
  relation?: string | null;
  mother_animal_id?: string | null;
  father_animal_id?: string | null;
}

export interface GenealogyFamily {
  root: GenealogyNode;
  ancestors: GenealogyNode[];
  descendants: GenealogyNode[];
}

export type GenealogyBirthInput = Omit<ManagedBirthInput, 'birth_date_confidence'>;

export interface RegisteredBirth {
  birth_id?: string;
  child_animal_id?: string | null;
  mother_animal_id?: string | null;
  father_animal_id?: string | null;
  child_code?: string | null;
  /** The mother's postpartum cycle was opened, by the database or by the page. */
  reproduction_cycle_opened?: boolean;
  /** Why the page could not open the cycle, when it tried and failed. */
  reproduction_cycle_warning?: string;
  [key: string]: unknown;
}

export interface GenealogyQueueItem {
  id: string;
  birth_id: string | null;
  relation_type: 'mother' | 'father' | 'child' | string;
  raw_reference: string;
  status: string;
  candidate_animal_ids: string[] | null;
  notes: string | null;
  created_at: string;
  birth: { child_code: string | null; date: string | null } | null;
}

export interface AnimalDeathInput {
  animal_id: string;
  date: string;
  cause: string;
  notes: string;
}

interface DbError {
  message?: string;
}

/** The service's translation of a database failure: a missing module gets one message. */
export function throwGenealogyError(error: DbError | null | undefined, fallback: string): never {
  const message = String(error?.message ?? '');
  const lower = message.toLowerCase();
  if (lower.includes('does not exist') || lower.includes('could not find the function')) {
    throw new Error(GENEALOGY_NOT_DEPLOYED_MESSAGE);
  }
  throw new Error(message || fallback);
}

export async function searchGenealogyAnimals(term: string, limit = 20): Promise<GenealogySearchHit[]> {
  const { haciendaId } = await getServiceContext();
  const { data, error } = await supabase.rpc('genealogy_search_animals', {
    p_term: term,
    p_limit: limit,
    p_hacienda_id: haciendaId ?? null,
  });
  if (error) throwGenealogyError(error, 'No se pudo buscar animales');
  return Array.isArray(data) ? (data as GenealogySearchHit[]) : [];
}

export async function loadGenealogyFamily(
  code: string,
  ancestorDepth = 4,
  descendantDepth = 4,
): Promise<GenealogyFamily | null> {
  const { haciendaId } = await getServiceContext();
  const { data, error } = await supabase.rpc('genealogy_get_family', {
    p_code: code,
    p_ancestor_depth: ancestorDepth,
    p_descendant_depth: descendantDepth,
    p_hacienda_id: haciendaId ?? null,
  });
  if (error) throwGenealogyError(error, 'No se pudo cargar la genealogia');
  if (!data || typeof data !== 'object') return null;
  const family = data as Partial<GenealogyFamily>;
  if (!family.root) return null;
  return {
    root: family.root,
    ancestors: Array.isArray(family.ancestors) ? family.ancestors : [],
    descendants: Array.isArray(family.descendants) ? family.descendants : [],
  };
}

const orNull = <T>(value: T | undefined): T | null => (value === undefined ? null : value);

function cycleIdOf(answer: unknown): string | null {
  if (!answer || typeof answer !== 'object') return null;
  const id = (answer as Record<string, unknown>).cycle_id;
  return typeof id === 'string' && id ? id : null;
}

export async function registerGenealogyBirth(input: GenealogyBirthInput): Promise<RegisteredBirth> {
  try {
    const result = await saveManagedBirth({
      birth_id: input.birth_id,
      child_code: input.child_code ?? '',
      child_display_name: input.child_display_name,
      date: input.date,
      sex: input.sex,
      animal_type: input.animal_type,
      weight: input.weight,
      condition: input.condition ?? 'Sano',
      observation: input.observation,
      photo_path: input.photo_path,
      mother_reference: input.mother_reference,
      father_reference: input.father_reference,
      mother_animal_id: input.mother_animal_id,
      father_animal_id: input.father_animal_id,
      birth_date_confidence: 'verified',
    });
    const registered: RegisteredBirth = {
      birth_id: result.birth_id,
      child_animal_id: result.child_animal_id,
      mother_animal_id: result.mother_animal_id,
      father_animal_id: result.father_animal_id,
      child_code: result.child_code,
      reproduction_cycle_opened:
        Boolean(result.reproduction_cycle_id) || result.reproduction_cycle_opened_by_page,
    };
    if (result.reproduction_cycle_warning)
      registered.reproduction_cycle_warning = result.reproduction_cycle_warning;
    return registered;
  } catch (managedError) {
    const message = managedError instanceof Error ? managedError.message : String(managedError);
    if (!isManagedBirthFlowMissing(message)) throw managedError;
  }

  const { haciendaId } = await getServiceContext();
  const { data, error } = await supabase.rpc('genealogy_register_birth', {
    p_child_code: input.child_code || birthCodeForDate(input.date),
    p_child_display_name: orNull(input.child_display_name),
    p_date: input.date,
    p_sex: input.sex,
    p_animal_type: input.animal_type,
    p_weight: orNull(input.weight),
    p_condition: input.condition ?? 'Sano',
    p_observation: orNull(input.observation),
    p_photo_path: orNull(input.photo_path),
    p_mother_reference: orNull(input.mother_reference),
    p_father_reference: orNull(input.father_reference),
    p_mother_animal_id: orNull(input.mother_animal_id),
    p_father_animal_id: orNull(input.father_animal_id),
    p_hacienda_id: haciendaId ?? null,
  });
  if (error) throwGenealogyError(error, 'No se pudo registrar el nacimiento');
  const answer: RegisteredBirth = data && typeof data === 'object' ? { ...(data as RegisteredBirth) } : {};
  if (typeof answer.birth_id === 'string' && answer.birth_id) {
    try {
      answer.reproduction_cycle_opened =
        cycleIdOf(await syncReproductionCycleForBirth(answer.birth_id)) !== null;
    } catch (cycleError) {
      // The birth stays registered; the screen says the cycle is still to be opened.
      answer.reproduction_cycle_opened = false;
      answer.reproduction_cycle_warning =
        cycleError instanceof Error ? cycleError.message : String(cycleError);
    }
  }
  return answer;
}

export async function runGenealogyBackfill(): Promise<Record<string, unknown>> {
  const { data, error } = await supabase.rpc('genealogy_backfill_all');
  if (error) throwGenealogyError(error, 'No se pudo ejecutar el backfill');
  return data && typeof data === 'object' ? (data as Record<string, unknown>) : {};
}

export async function loadGenealogyQueue(): Promise<GenealogyQueueItem[]> {
  const { userId, haciendaId } = await getServiceContext();
  const query = supabase
    .from('genealogy_resolution_queue')
    .select(
      'id, birth_id, relation_type, raw_reference, status, candidate_animal_ids, notes, created_at, birth:births(child_code, date)',
    )
    .eq('user_id', userId)
    .eq('status', 'pending')
    .is('deleted_at', null);
  const { data, error } = await withHacienda(query, haciendaId)
    .order('created_at', { ascending: true })
    .range(0, 19999);
  if (error) throwGenealogyError(error, 'No se pudo cargar la cola genealogica');
  return (data ?? []) as unknown as GenealogyQueueItem[];
}

export async function resolveGenealogyReference(
  queueId: string,
  animalId: string | null,
): Promise<{ warning?: string }> {
  const { data, error } = await supabase.rpc('genealogy_resolve_reference', {
    p_queue_id: queueId,
    p_animal_id: animalId,
  });
  if (error) throw new Error(error.message || 'No se pudo resolver la referencia');
  const warning = data && typeof data === 'object' ? (data as Record<string, unknown>).warning : undefined;
  return typeof warning === 'string' && warning ? { warning } : {};
}

export async function registerAnimalDeath(input: AnimalDeathInput): Promise<void> {
  const { error } = await supabase.rpc('register_animal_death', {
    p_animal_id: input.animal_id,
    p_date: input.date,
    p_cause: input.cause || 'No especificada',
    p_notes: input.notes || null,
  });
  if (error) throw new Error(error.message || 'No se pudo registrar la muerte');
}
