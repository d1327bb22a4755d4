// The reproduction calls the birth flow and the herd registry share: opening a cycle for a birth,
// the per-animal summary and the species of an animal type.
import { supabase } from '@/core/supabase';
import { getServiceContext } from '@/core/serviceContext';
import { errorText, isReproductionNotDeployed, type ReproductionDbError } from './reproductionErrors';
import type { PregnancyStatus, ReproductionCycleStatus } from './reproductionTypes';

export type NormalizedSpecies = 'bufalo' | 'vacuno' | 'otro';

/** The species of an animal type text: accents and case do not matter. */
export function normalizeSpecies(value: string | null | undefined): NormalizedSpecies {
  if (!value) return 'otro';
  const plain = value
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase();
  if (plain.includes('buf')) return 'bufalo';
  if (plain.includes('vac')) return 'vacuno';
  return 'otro';
}

/**
 * Opens (or refreshes) the reproduction cycle of a birth's mother. Null when there is nothing to
 * sync or the database has no reproduction functions; the birth is saved either way.
 */
export async function syncReproductionCycleForBirth(birthId: string | null | undefined): Promise<unknown> {
  if (!birthId) return null;
  const { data, error } = await supabase.rpc('reproduction_upsert_cycle_for_birth', { p_birth_id: birthId });
  if (error) {
    const failure = error as ReproductionDbError;
    if (isReproductionNotDeployed(failure)) return null;
    throw new Error(errorText(failure, 'No se pudo sincronizar reproduccion'));
  }
  return data ?? {};
}

export interface ReproductionAnimalSummary {
  animal_id: string;
  reproduction_status: ReproductionCycleStatus | null;
  pregnancy_status: PregnancyStatus | null;
  open_days: number | null;
  last_service_date: string | null;
  next_reproduction_due_date: string | null;
  last_heat_date: string | null;
  last_check_date: string | null;
}

const textOrNull = (value: unknown): string | null =>
  value === null || value === undefined || value === '' ? null : String(value);

function numberOrNull(value: unknown): number | null {
  if (value === null || value === undefined || value === '') return null;
  const number = Number(value);
  return Number.isFinite(number) ? number : null;
}

export function toReproductionAnimalSummary(row: Record<string, unknown>): ReproductionAnimalSummary {
  return {
    animal_id: String(row.animal_id ?? ''),
    reproduction_status: textOrNull(row.reproduction_status) as ReproductionCycleStatus | null,
    pregnancy_status: textOrNull(row.pregnancy_status) as PregnancyStatus | null,
    open_days: numberOrNull(row.open_days),
    last_service_date: textOrNull(row.last_service_date),
    next_reproduction_due_date: textOrNull(row.next_reproduction_due_date),
    last_heat_date: textOrNull(row.last_heat_date),
    last_check_date: textOrNull(row.last_check_date),
  };
}

/** Each animal's reproduction state on the active farm, by animal id. */
export async function loadReproductionAnimalSummaries(
  animalIds: readonly string[],
): Promise<Map<string, ReproductionAnimalSummary>> {
  const summaries = new Map<string, ReproductionAnimalSummary>();
  if (animalIds.length === 0) return summaries;
  const { haciendaId } = await getServiceContext();
  const { data, error } = await supabase.rpc('reproduction_get_animal_summaries', {
    p_animal_ids: [...animalIds],
    p_hacienda_id: haciendaId,
  });
  if (error) {
    const failure = error as ReproductionDbError;
    if (isReproductionNotDeployed(failure)) return summaries;
    throw new Error(errorText(failure, 'No se pudo cargar resumen reproductivo'));
  }
  for (const row of (data as Record<string, unknown>[] | null) ?? []) {
    const summary = toReproductionAnimalSummary(row);
    summaries.set(summary.animal_id, summary);
  }
  return summaries;
}
