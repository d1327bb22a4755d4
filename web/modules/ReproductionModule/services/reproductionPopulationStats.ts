// Which females are pregnant, empty or still undiagnosed, from open cycles, active pregnancies
// and latest palpations. An open cycle outranks a pregnancy record.
import { isClosedCycle, type ReproductionDashboardItem } from './reproductionTypes';
import type { LatestPalpation, PregnancyRecord } from './palpationService';

export interface ReproductionPopulationStats {
  population: number;
  pregnantCount: number;
  vaciasCount: number;
  diagnosedCount: number;
  pregnantIds: Set<string>;
  vaciaIds: Set<string>;
  populationIds: Set<string>;
  pregnancyRate: number;
}

export function computePopulationStats(
  items: readonly ReproductionDashboardItem[],
  activePregnancies: readonly Pick<PregnancyRecord, 'mother_animal_id'>[],
  latestPalpations: ReadonlyMap<string, LatestPalpation>,
): ReproductionPopulationStats {
  const populationIds = new Set<string>();
  const pregnantIds = new Set<string>();
  const vaciaIds = new Set<string>();
  const withOpenCycle = new Set<string>();
  const latestCalving = new Map<string, string>();

  for (const item of items) {
    if (isClosedCycle(item)) continue;
    const mother = item.mother_animal_id;
    populationIds.add(mother);
    withOpenCycle.add(mother);
    if (item.cycle_status === 'prenada') pregnantIds.add(mother);
    const known = latestCalving.get(mother);
    if (item.calving_date && (!known || item.calving_date > known))
      latestCalving.set(mother, item.calving_date);
  }
  const current = (palpation: LatestPalpation) => {
    const calving = latestCalving.get(palpation.animal_id);
    return !calving || palpation.palpation_date >= calving;
  };
  for (const pregnancy of activePregnancies) {
    if (withOpenCycle.has(pregnancy.mother_animal_id)) continue;
    populationIds.add(pregnancy.mother_animal_id);
    pregnantIds.add(pregnancy.mother_animal_id);
  }
  for (const palpation of latestPalpations.values()) {
    if (!current(palpation)) continue;
    populationIds.add(palpation.animal_id);
    if (palpation.result === 'prenada') pregnantIds.add(palpation.animal_id);
  }
  for (const palpation of latestPalpations.values()) {
    if (current(palpation) && palpation.result === 'vacia' && !pregnantIds.has(palpation.animal_id)) {
      vaciaIds.add(palpation.animal_id);
    }
  }
  const diagnosed = pregnantIds.size + vaciaIds.size;
  return {
    population: populationIds.size,
    pregnantCount: pregnantIds.size,
    vaciasCount: vaciaIds.size,
    diagnosedCount: diagnosed,
    pregnantIds,
    vaciaIds,
    populationIds,
    pregnancyRate: diagnosed ? (pregnantIds.size / diagnosed) * 100 : 0,
  };
}
