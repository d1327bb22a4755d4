// The one road by which the page saves, edits and deletes a calving: the database's unified
// birth flow, with the cycle opening and the "birth" event done here where an older server
// left them out.
import { supabase } from '@/core/supabase';
import { getServiceContext } from '@/core/serviceContext';
import { logAnimalEvent } from '@/core/events/traceabilityService';
import { farmToday, toIsoDate } from '@/platform/bridge/dates';
import { normalizeSpecies, syncReproductionCycleForBirth } from '@/modules/ReproductionModule';
import { syncWeaningActivities } from '@/modules/WeaningModule';
import type { BirthRecord } from './birthTypes';

export const MANAGED_BIRTH_MISSING_MESSAGE =
  'El flujo unificado de nacimientos no esta desplegado. Ejecuta los SQL de isolated/weaning_module/sql.';

const CYCLE_WARNING =
  '[birthWorkflowService] Parto guardado pero NO se pudo abrir el ciclo reproductivo. El parto quedo creado; usar "Sincronizar" en el modulo de Reproduccion para reintentar.';

export interface ManagedBirthInput {
  birth_id?: string | null;
  child_code?: string | null;
  child_display_name?: string | null;
  date?: string | null;
  sex: string;
  animal_type?: string | null;
  weight?: number | null;
  condition?: string | null;
  observation?: string | null;
  photo_path?: string | null;
  mother_reference?: string | null;
  father_reference?: string | null;
  mother_animal_id?: string | null;
  father_animal_id?: string | null;
  birth_date_confidence?: string | null;
}

export interface ManagedBirthResult {
  birth_id: string;
  child_animal_id: string | null;
  mother_animal_id: string | null;
  father_animal_id: string | null;
  child_code: string | null;
  reproduction_cycle_id: string | null;
  reproduction_cycle_synced_atomically: boolean;
  /** The page opened the cycle itself (an older server) and a cycle came back. */
  reproduction_cycle_opened_by_page: boolean;
  reproduction_cycle_warning?: string;
}

export type SavedBirthRecord = BirthRecord & { _reproductionCycleWarning?: string };

/** "Nacimiento_" and the date as yyyymmdd; today's local date when none is given. */
export function birthCodeForDate(date?: string | null): string {
  const text = date || farmToday();
  if (text.includes('/')) {
    const [day, month, year] = text.split('/');
    return `Nacimiento_${year}${month}${day}`;
  }
  return `Nacimiento_${text.replaceAll('-', '')}`;
}

export function isManagedBirthFlowMissing(message: string | null | undefined): boolean {
  const text = String(message ?? '').toLowerCase();
  return [
    'managed_save_birth',
    'flujo unificado de nacimientos',
    'could not find the function',
    'does not exist',
  ].some((part) => text.includes(part));
}

export function isNewBirthId(id: string | null | undefined): boolean {
  return !id || id.startsWith('temp_');
}

const textOrNull = (value: unknown) => (typeof value === 'string' ? value : null);
const orNull = <T>(value: T | undefined): T | null => (value === undefined ? null : value);

export async function saveManagedBirth(input: ManagedBirthInput): Promise<ManagedBirthResult> {
  const { haciendaId } = await getServiceContext();
  const { data, error } = await supabase.rpc('managed_save_birth', {
    p_birth_id: orNull(input.birth_id),
    p_child_code: (input.child_code ?? '').trim() || null,
    p_child_display_name: orNull(input.child_display_name),
    p_date: toIsoDate(input.date ?? ''),
    p_sex: String(input.sex ?? '').toLowerCase() === 'macho' ? 'macho' : 'hembra',
    p_animal_type: normalizeSpecies(input.animal_type ?? ''),
    p_weight: orNull(input.weight),
    p_condition: input.condition === undefined ? 'Sano' : input.condition,
    p_observation: orNull(input.observation),
    p_photo_path: orNull(input.photo_path),
    p_mother_reference: orNull(input.mother_reference),
    p_father_reference: orNull(input.father_reference),
    p_mother_animal_id: orNull(input.mother_animal_id),
    p_father_animal_id: orNull(input.father_animal_id),
    p_birth_date_confidence:
      input.birth_date_confidence === undefined ? 'verified' : input.birth_date_confidence,
    p_hacienda_id: haciendaId ?? null,
  });
  if (error) {
    const message = String(error.message ?? '');
    if (isManagedBirthFlowMissing(message)) throw new Error(MANAGED_BIRTH_MISSING_MESSAGE);
    throw new Error(message || 'No se pudo guardar el nacimiento');
  }
  const answer = (data && typeof data === 'object' ? data : {}) as Record<string, unknown>;
  const result: ManagedBirthResult = {
    birth_id: typeof answer.birth_id === 'string' ? answer.birth_id : '',
    child_animal_id: textOrNull(answer.child_animal_id),
    mother_animal_id: textOrNull(answer.mother_animal_id),
    father_animal_id: textOrNull(answer.father_animal_id),
    child_code: textOrNull(answer.child_code),
    reproduction_cycle_id: textOrNull(answer.reproduction_cycle_id),
    reproduction_cycle_synced_atomically: answer.reproduction_cycle_synced_atomically === true,
    reproduction_cycle_opened_by_page: false,
  };
  // An older server says nothing about the cycle: the page opens it.
  if (result.birth_id && !('reproduction_cycle_synced_atomically' in answer)) {
    try {
      const cycle = await syncReproductionCycleForBirth(result.birth_id);
      const cycleId = cycle && typeof cycle === 'object' ? (cycle as Record<string, unknown>).cycle_id : null;
      result.reproduction_cycle_opened_by_page = typeof cycleId === 'string' && cycleId !== '';
    } catch (cycleError) {
      const text = cycleError instanceof Error ? cycleError.message : String(cycleError);
      console.error(CYCLE_WARNING, result.birth_id, text);
      result.reproduction_cycle_warning = text;
    }
  }
  return result;
}

export async function saveBirthRecord(record: BirthRecord): Promise<SavedBirthRecord> {
  const isNew = isNewBirthId(record.id);
  const result = await saveManagedBirth({
    birth_id: isNew ? undefined : record.id,
    child_code: record.child_code ?? '',
    date: record.date,
    sex: record.sex,
    animal_type: record.animal_type,
    weight: record.weight,
    condition: record.condition,
    observation: record.observation,
    photo_path: record.photo_path,
    mother_reference: record.mother_id,
    father_reference: record.father_id,
    mother_animal_id: record.mother_animal_id,
    father_animal_id: record.father_animal_id,
    birth_date_confidence: 'verified',
  });
  const id = result.birth_id || record.id;
  if (!id) throw new Error('No se recibio birth_id del flujo gestionado');
  const saved: SavedBirthRecord = {
    ...record,
    id,
    child_code: result.child_code ?? record.child_code,
    child_animal_id: result.child_animal_id ?? record.child_animal_id,
    mother_animal_id: result.mother_animal_id ?? record.mother_animal_id,
    father_animal_id: result.father_animal_id ?? record.father_animal_id,
    birth_date_confidence: record.birth_date_confidence || 'verified',
  };
  if (result.reproduction_cycle_warning) saved._reproductionCycleWarning = result.reproduction_cycle_warning;
  if (saved.child_animal_id && !result.reproduction_cycle_synced_atomically) {
    await logAnimalEvent({
      animal_id: saved.child_animal_id,
      event_type: 'birth',
      occurred_at: record.date,
      source_module: 'inventory',
      source_id: id,
      payload: {
        sex: record.sex,
        weight: record.weight,
        condition: record.condition,
        mother_id: record.mother_id,
        father_id: record.father_id,
      },
    });
  }
  return saved;
}

export async function deleteBirthCascade(birthId: string): Promise<void> {
  const { error } = await supabase.rpc('delete_animal_cascade', { p_birth_id: birthId });
  if (error) throw new Error(`Error al eliminar animal: ${error.message ?? ''}`);
  try {
    await syncWeaningActivities();
  } catch (syncError) {
    console.warn('No se pudo sincronizar actividades de destete tras borrar nacimiento:', syncError);
  }
}
