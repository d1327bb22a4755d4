import { describe, expect, it } from 'vitest';
import { computeAnimalReproductionMetrics } from './animalReproductionMetrics';

const calving = (
  calving_date: string | null,
  conception_date: string | null = null,
  closed_at: string | null = null,
) => ({
  calving_date,
  conception_date,
  closed_at,
});

describe('calving metrics', () => {
  it('averages the intervals between calvings', () => {
    const m = computeAnimalReproductionMetrics(
      [calving('2024-02-01'), calving('2022-01-10'), calving(''), calving('2023-01-20')],
      { todayISO: '2024-02-11' },
    );
    expect(m).toMatchObject({
      parity: 3,
      iciIntervals: [375, 377],
      iciDaysAvg: 376,
      firstCalvingDate: '2022-01-10',
      productiveLifeDays: 762,
    });
  });

  it.each([
    [
      'two calvings on the same day',
      [calving('2023-05-01'), calving('2023-05-01')],
      {},
      { parity: 2, iciIntervals: [], iciDaysAvg: null },
    ],
    [
      '912 days from birth to first calving',
      [calving('2022-07-01')],
      { birthDate: '2020-01-01' },
      { firstCalvingAgeMonths: 30 },
    ],
    ['no birth date', [calving('2022-07-01')], {}, { firstCalvingAgeMonths: null }],
    [
      'a birth after the first calving',
      [calving('2022-07-01')],
      { birthDate: '2023-01-01' },
      { firstCalvingAgeMonths: null },
    ],
    [
      'a first calving after today',
      [calving('2030-01-01')],
      { todayISO: '2024-01-01' },
      { productiveLifeDays: null },
    ],
    ['a first calving today', [calving('2024-01-01')], { todayISO: '2024-01-01' }, { productiveLifeDays: 0 }],
    [
      'no calvings',
      [calving(null)],
      {},
      { parity: 0, firstCalvingDate: null, productiveLifeDays: null, lastClosedOpenDays: null },
    ],
    [
      'an unreadable calving date',
      [calving('pronto'), calving('2024-01-01')],
      { birthDate: 'x' },
      { parity: 2, iciIntervals: [], firstCalvingAgeMonths: null },
    ],
  ])('%s', (_case, records, options, expected) => {
    expect(computeAnimalReproductionMetrics(records, { todayISO: '2025-01-01', ...options })).toMatchObject(
      expected,
    );
  });

  it('takes the open days of the latest closed cycle, the first of equal dates', () => {
    const m = computeAnimalReproductionMetrics([
      calving('2022-01-10', '2022-04-10', '2023-01-01T00:00:00Z'),
      calving('2023-01-20', '2023-03-21', '2024-01-01T00:00:00Z'),
      calving('2023-01-20', '2023-05-21', '2024-01-01T00:00:00Z'),
      calving('2024-02-01', '2024-03-01', null),
    ]);
    expect(m.lastClosedOpenDays).toBe(60);
  });

  it('has no open days when conception lies before calving', () => {
    expect(
      computeAnimalReproductionMetrics([calving('2023-01-20', '2022-12-01', '2024-01-01T00:00:00Z')])
        .lastClosedOpenDays,
    ).toBeNull();
  });
});
