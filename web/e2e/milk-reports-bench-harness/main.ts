// Times the lactation analytics and the comparisons over a year of weighings in the browser,
// beside a baseline: one plain pass that groups the same weighings by animal and sums them.
import { buildLactationRows } from '../../modules/MilkWeighingModule/reports/lactationAnalytics';
import {
  comparisonWindows,
  compareMilkDates,
  compareMilkWindows,
} from '../../modules/MilkWeighingModule/reports/milkComparison';
import { aggregateWeighings } from '../../modules/MilkWeighingModule/reports/milkAggregate';
import { subtractDays, type AnalysedWeighing } from '../../modules/MilkWeighingModule/services/milkStats';

type Timed = { ms: number; rows: number };

declare global {
  interface Window {
    milkBench: {
      seed(animals: number, days: number, end: string): number;
      baseline(): Timed;
      analytics(): Timed;
      windows(size: number): Timed;
      dates(): Timed;
      aggregate(): Timed;
    };
  }
}

let weighings: AnalysedWeighing[] = [];
let lactations: Parameters<typeof buildLactationRows>[0] = [];
let last = '';

const time = (work: () => number): Timed => {
  const t0 = performance.now();
  const rows = work();
  return { ms: performance.now() - t0, rows };
};

window.milkBench = {
  // Newest first, as the range read gives them.
  seed(animals, days, end) {
    last = end;
    lactations = Array.from({ length: animals }, (_, a) => ({
      animal_id: `animal-${a}`,
      animal_code: `M-${a}`,
      animal_name: `Vaca ${a}`,
      species: a % 4 === 0 ? 'bufalo' : 'vacuno',
      calving_date: subtractDays(end, days + (a % 30)),
      dry_off_date: null,
    }));
    weighings = [];
    for (let d = 0; d < days; d++) {
      const date = subtractDays(end, d);
      for (let a = 0; a < animals; a++) {
        const total = 6 + ((d + a) % 7) + (a % 5) / 2;
        weighings.push({
          id: `${a}-${d}`,
          animal_id: `animal-${a}`,
          lactation_id: `lac-${a}`,
          date,
          am_liters: total - 3,
          pm_liters: 3,
          total_liters: total,
          calf_size: a % 3 === 0 ? 'pequeno' : 'sin_becerro',
          calf_present: false,
          milking_type: 'simple',
          notes: null,
          animal_code: `M-${a}`,
          animal_name: `Vaca ${a}`,
          animal_lote: `Lote ${a % 6}`,
          animal_species: a % 4 === 0 ? 'bufalo' : 'vacuno',
        });
      }
    }
    return weighings.length;
  },
  baseline: () =>
    time(() => {
      const sums = new Map<string, number>();
      for (const w of weighings) sums.set(w.animal_id, (sums.get(w.animal_id) ?? 0) + (w.total_liters ?? 0));
      return sums.size;
    }),
  analytics: () => time(() => buildLactationRows(lactations, weighings, last).length),
  windows: (size) =>
    time(() => {
      const { current, prior } = comparisonWindows(size, last);
      return compareMilkWindows(weighings, current.from, current.to, prior.from, prior.to).length;
    }),
  dates: () => time(() => compareMilkDates(weighings, subtractDays(last, 7), last).length),
  aggregate: () => time(() => aggregateWeighings(weighings, 'lote').length),
};
