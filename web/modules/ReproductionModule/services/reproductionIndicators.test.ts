import { describe, expect, it } from 'vitest';
import {
  calvingBarHeight,
  computeCycleKpis,
  targetSpecies,
  toReproductionKpis,
} from './reproductionKpiService';
import { computePopulationStats } from './reproductionPopulationStats';
import { toReproductionDashboardItem } from './reproductionMappers';
import type { LatestPalpation } from './palpationService';

const item = (fields: Record<string, unknown>) =>
  toReproductionDashboardItem({ id: String(fields.mother_animal_id), calving_date: '2026-01-01', ...fields });

describe('computeCycleKpis', () => {
  it('gives zeros for no cycles', () => {
    const kpis = computeCycleKpis([]);
    expect([kpis.totalCycles, kpis.activeCycles, kpis.pregnancyRate, kpis.avgOpenDays]).toEqual([0, 0, 0, 0]);
  });

  it('counts a cycle with closed_at as closed whatever its status, and leaves 0 open days out', () => {
    const kpis = computeCycleKpis([
      item({
        mother_animal_id: 'a',
        cycle_status: 'prenada',
        closed_at: '2026-02-01T00:00:00Z',
        open_days: 90,
      }),
      item({ mother_animal_id: 'b', cycle_status: 'prenada', open_days: 100 }),
      item({ mother_animal_id: 'c', cycle_status: 'abierta', open_days: 0 }),
      item({ mother_animal_id: 'd', cycle_status: 'rara', open_days: 40 }),
    ]);
    expect(kpis).toMatchObject({ totalCycles: 4, activeCycles: 3, pregnantCount: 1, openCount: 1 });
    expect(kpis.avgOpenDays).toBe(70);
    expect(kpis.avgOpenDaysPregnant).toBe(100);
    expect(kpis.statusDistribution).toMatchObject({
      cerrada: 1,
      prenada: 1,
      abierta: 1,
      rara: 1,
      postparto: 0,
    });
  });

  it.each([
    ['prolonged', { cycle_status: 'abierta', open_days: 121 }, 'prolongedOpenCycles', 1],
    ['not prolonged', { cycle_status: 'abierta', open_days: 120 }, 'prolongedOpenCycles', 0],
    ['long open', { cycle_status: 'servida', open_days: 151 }, 'longOpenDays', 1],
    ['pregnant never long open', { cycle_status: 'prenada', open_days: 300 }, 'longOpenDays', 0],
    ['repeater', { cycle_status: 'chequeo_pendiente', total_services: 3 }, 'repeaters', 1],
    ['served is no repeater', { cycle_status: 'servida', total_services: 3 }, 'repeaters', 0],
    ['overdue', { cycle_status: 'servida', is_due: true }, 'overdueCycles', 1],
  ] as const)('%s', (_name, fields, list, count) => {
    expect(computeCycleKpis([item({ mother_animal_id: 'a', ...fields })])[list]).toHaveLength(count);
  });
});

describe('computePopulationStats', () => {
  const palpation = (animal: string, result: string, date: string): [string, LatestPalpation] => [
    animal,
    { animal_id: animal, result, palpation_date: date, gestation_months: null },
  ];

  it.each([
    [
      'open pregnant cycle outranks an empty palpation',
      [item({ mother_animal_id: 'a', cycle_status: 'prenada' })],
      [],
      [palpation('a', 'vacia', '2026-03-01')],
      ['a'],
      [],
    ],
    [
      'a pregnancy record does not count beside an open cycle',
      [item({ mother_animal_id: 'a', cycle_status: 'abierta' })],
      ['a'],
      [],
      [],
      [],
    ],
    [
      'a pregnant palpation on the calving day counts',
      [item({ mother_animal_id: 'a', cycle_status: 'abierta' })],
      [],
      [palpation('a', 'prenada', '2026-01-01')],
      ['a'],
      [],
    ],
    [
      'a palpation before the calving is ignored',
      [item({ mother_animal_id: 'a', cycle_status: 'abierta' })],
      [],
      [palpation('a', 'vacia', '2025-12-31')],
      [],
      [],
    ],
    [
      'no cycle: the pregnancy record wins over an empty palpation',
      [],
      ['a'],
      [palpation('a', 'vacia', '2026-03-01')],
      ['a'],
      [],
    ],
    ['no cycle: an empty palpation', [], [], [palpation('a', 'vacia', '2026-03-01')], [], ['a']],
  ])('%s', (_name, items, pregnancies, palpations, pregnant, empty) => {
    const stats = computePopulationStats(
      items,
      pregnancies.map((id) => ({ mother_animal_id: id })),
      new Map(palpations),
    );
    expect([[...stats.pregnantIds], [...stats.vaciaIds], stats.population]).toEqual([pregnant, empty, 1]);
  });

  it('rates pregnant over diagnosed, 0 with none diagnosed', () => {
    const stats = computePopulationStats(
      [],
      [],
      new Map([
        palpation('a', 'prenada', '2026-03-01'),
        palpation('b', 'vacia', '2026-03-01'),
        palpation('c', 'vacia', '2026-03-01'),
      ]),
    );
    expect(stats.pregnancyRate).toBeCloseTo(100 / 3, 10);
    expect(computePopulationStats([], [], new Map()).pregnancyRate).toBe(0);
  });
});

describe('indicator helpers', () => {
  const species = (cattle: number, buffalo: number) =>
    targetSpecies([
      ...Array(cattle).fill({ species: 'vacuno' }),
      ...Array(buffalo).fill({ species: 'bufalo' }),
    ]);

  it('takes the buffalo targets only when buffalo cycles outnumber cattle ones', () => {
    expect(species(5, 5)).toBe('vacuno');
    expect(species(5, 6)).toBe('bufalo');
  });

  it('draws a month bar at least 4 % high', () => {
    const months = [
      { ym: '2026-01', count: 0 },
      { ym: '2026-02', count: 8 },
    ];
    expect(months.map((m) => calvingBarHeight(m.count, months))).toEqual([4, 100]);
    expect(calvingBarHeight(0, [{ ym: '2026-01', count: 0 }])).toBe(4);
  });

  it("reads the database's optional figures only when their keys are sent", () => {
    const kpis = toReproductionKpis({ total_cycles: '3', loss_rate: null, pregnancy_rate: 'x' });
    expect(kpis.totalCycles).toBe(3);
    expect(kpis.pregnancyRate).toBe(0);
    expect(kpis.lossRate).toBe(0);
    expect('calvingIntervalSample' in kpis).toBe(false);
    expect(kpis.statusDistribution).toEqual({});
  });
});
