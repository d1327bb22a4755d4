// What the reproduction screen computes from one load, as one call for the benchmark.
import { toReproductionDashboardItem } from '@/modules/ReproductionModule/services/reproductionMappers';
import { computePopulationStats } from '@/modules/ReproductionModule/services/reproductionPopulationStats';
import {
  animalsById,
  femaleLists,
  openCycleByMother,
  undiagnosedRow,
} from '@/modules/ReproductionModule/services/screenModel';

export function derive(rows: Record<string, unknown>[]): number {
  const items = rows.map(toReproductionDashboardItem);
  const openCycles = openCycleByMother(items);
  const population = computePopulationStats(items, [], new Map());
  const lists = femaleLists(population, animalsById([], items));
  const inputs = { openCycles, pregnancies: new Map(), palpations: new Map(), today: '2026-12-01' };
  const rowsShown = lists.undiagnosed.map((animal) => undiagnosedRow(animal, inputs));
  return rowsShown.length + population.population;
}
