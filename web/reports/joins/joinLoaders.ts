import { supabase } from '@/core/supabase';
import {
  computeAnimalReproductionMetrics,
  type AnimalReproductionMetrics,
  type CalvingRecord,
} from '@/core/reproduction/animalReproductionMetrics';
import { inBatches } from './joinBatches';

/** Number of running treatments per animal; animals without any are left out. */
export async function loadActiveTreatmentCounts(animalIds: readonly string[]): Promise<Map<string, number>> {
  const rows = await inBatches<{ animal_uuid: string }>(animalIds, (batch) =>
    supabase.from('active_treatments').select('animal_uuid').eq('estado', 'activo').in('animal_uuid', batch),
  );
  const counts = new Map<string, number>();
  for (const row of rows) counts.set(row.animal_uuid, (counts.get(row.animal_uuid) ?? 0) + 1);
  return counts;
}

export interface LoteStatus {
  current_lote: string | null;
  status: string | null;
}

/** Lot and status of each animal. */
export async function loadAnimalLoteStatus(animalIds: readonly string[]): Promise<Map<string, LoteStatus>> {
  const rows = await inBatches<{ id: string } & LoteStatus>(animalIds, (batch) =>
    supabase.from('animals').select('id, current_lote, status').in('id', batch),
  );
  return new Map(rows.map((row) => [row.id, { current_lote: row.current_lote, status: row.status }]));
}

export interface LastWeight {
  weight: number;
  date: string;
}

/** The newest numeric weighing of each animal, with its date. */
export async function loadLastWeights(animalIds: readonly string[]): Promise<Map<string, LastWeight>> {
  const rows = await inBatches<{ animal_id: string; weight: number | string | null; event_date: string }>(
    animalIds,
    (batch) =>
      supabase
        .from('animal_events')
        .select('animal_id, weight, event_date')
        .in('animal_id', batch)
        .not('weight', 'is', null)
        // A weighing whose day is not a date has no event_date; it never counts as the newest.
        .order('event_date', { ascending: false, nullsFirst: false }),
  );
  const last = new Map<string, LastWeight>();
  for (const row of rows) {
    if (last.has(row.animal_id)) continue;
    const weight = typeof row.weight === 'string' ? Number(row.weight) : row.weight;
    if (typeof weight === 'number' && Number.isFinite(weight)) {
      last.set(row.animal_id, { weight, date: row.event_date });
    }
  }
  return last;
}

/** Each mother's calving history figures, from her live cycles (of one farm when given). */
export async function loadCalvingMetrics(
  motherIds: readonly string[],
  haciendaId: string | null,
): Promise<Map<string, AnimalReproductionMetrics>> {
  const rows = await inBatches<CalvingRecord & { mother_animal_id: string | null }>(motherIds, (batch) => {
    let query = supabase
      .from('reproduction_cycles')
      .select('mother_animal_id, calving_date, conception_date, closed_at')
      .is('deleted_at', null)
      .in('mother_animal_id', batch);
    if (haciendaId) query = query.eq('hacienda_id', haciendaId);
    return query;
  });
  const byMother = new Map<string, CalvingRecord[]>();
  for (const row of rows) {
    if (!row.mother_animal_id || !row.calving_date) continue;
    const list = byMother.get(row.mother_animal_id) ?? [];
    list.push(row);
    byMother.set(row.mother_animal_id, list);
  }
  const metrics = new Map<string, AnimalReproductionMetrics>();
  for (const [mother, records] of byMother) metrics.set(mother, computeAnimalReproductionMetrics(records));
  return metrics;
}
