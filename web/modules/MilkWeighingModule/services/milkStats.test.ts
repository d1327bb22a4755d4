import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { trendDirection } from '@/core/trend';
import {
  computeLactationMetrics,
  computeStats,
  daysInMilk,
  formatSignedLiters,
  formatSignedPercent,
  regressionSlope,
  subtractDays,
  toFixedHalfAway,
  type AnalysedWeighing,
} from './milkStats';

const weighing = (
  date: string,
  total: number | null,
  extra: Partial<AnalysedWeighing> = {},
): AnalysedWeighing => ({
  id: date,
  animal_id: 'vaca-1',
  lactation_id: 'lac-1',
  date,
  am_liters: total,
  pm_liters: null,
  total_liters: total,
  calf_size: 'sin_becerro',
  calf_present: false,
  milking_type: 'simple',
  notes: null,
  animal_code: 'V-1',
  animal_name: 'Lucera',
  animal_species: 'vacuno',
  animal_lote: 'Ordeño',
  ...extra,
});

// West of UTC all year, and a zone with a daylight-saving change inside March.
describe.each(['America/Caracas', 'Europe/Madrid'])('milk statistics in %s', (zone) => {
  const saved = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = zone;
  });
  afterAll(() => {
    process.env.TZ = saved;
  });

  it('runs in the zone it names', () => {
    const offset = new Date(2025, 0, 15).getTimezoneOffset();
    expect(offset).toBe(zone === 'America/Caracas' ? 240 : -60);
  });

  it.each([
    [[3, 1, 2, 4], { count: 4, sum: 10, mean: 2.5, median: 2.5, min: 1, max: 4 }, Math.sqrt(1.25)],
    [[5], { count: 1, sum: 5, mean: 5, median: 5, min: 5, max: 5 }, 0],
    [[NaN, 2], { count: 1, sum: 2, mean: 2, median: 2, min: 2, max: 2 }, 0],
    [[Infinity, '7', 9, 1], { count: 2, sum: 10, mean: 5, median: 5, min: 1, max: 9 }, 4],
    [[], { count: 0, sum: 0, mean: 0, median: 0, min: 0, max: 0 }, 0],
    // Zeros keep their given order, so the signs of the median and the extremes do too.
    [[0, -0, -0], { count: 3, sum: 0, mean: 0, median: -0, min: 0, max: -0 }, 0],
  ])('computeStats of %j', (values, expected, stdDev) => {
    const stats = computeStats(values);
    expect(stats).toMatchObject(expected);
    expect(stats.stdDev).toBeCloseTo(stdDev, 10);
  });

  it('gives the population deviation of 3, 1, 2, 4 as about 1.118', () => {
    expect(computeStats([3, 1, 2, 4]).stdDev.toFixed(3)).toBe('1.118');
  });

  it.each([
    ['2025-03-10', '2025-03-01', 0],
    ['2025-03-01', '2025-03-31', 30],
    ['2025-10-01', '2025-10-31', 30],
    ['2024-02-28', '2024-03-01', 2],
    ['2000-02-28', '2000-03-01', 2],
    ['2100-02-28', '2100-03-01', 1],
    ['1999-12-31', '2000-01-01', 1],
    ['2025-03-01', 'sin fecha', NaN],
  ])('daysInMilk from %s to %s is %i', (calving, date, days) => {
    expect(daysInMilk(calving, date)).toBe(days);
  });

  it.each([
    ['2024-03-01', 1, '2024-02-29'],
    ['2025-01-01', 1, '2024-12-31'],
    ['2025-03-31', 60, '2025-01-30'],
    ['2025-03-30', 0, '2025-03-30'],
    ['2100-03-01', 1, '2100-02-28'],
    ['2000-03-01', 366, '1999-03-01'],
  ])('subtractDays of %s and %i is %s', (date, n, expected) => {
    expect(subtractDays(date, n)).toBe(expected);
  });

  it.each([
    [[], 0],
    [[{ x: 3, y: 9 }], 0],
    [
      [
        { x: 4, y: 1 },
        { x: 4, y: 8 },
      ],
      0,
    ],
    [
      [
        { x: 0, y: 10 },
        { x: 10, y: 5 },
      ],
      -0.5,
    ],
    [
      [
        { x: 1, y: 2 },
        { x: 2, y: 4 },
        { x: 3, y: 6 },
      ],
      2,
    ],
  ])('regressionSlope of %j is %d', (points, slope) => {
    expect(regressionSlope(points)).toBeCloseTo(slope, 12);
  });

  it('measures a lactation of one 12 L weighing', () => {
    const metrics = computeLactationMetrics([weighing('2025-03-11', 12)], '2025-03-01');
    expect(metrics).toMatchObject({
      animal_id: 'vaca-1',
      animal_code: 'V-1',
      animal_name: 'Lucera',
      species: 'vacuno',
      lote: 'Ordeño',
      calving_date: '2025-03-01',
      dim: 10,
      records: 1,
      total_liters: 12,
      peak_liters: 12,
      peak_date: '2025-03-11',
      last_date: '2025-03-11',
      last_liters: 12,
      persistence: 1,
      slope: NaN,
    });
  });

  it('takes the first weighing as the peak of all zeros, with no persistence', () => {
    const metrics = computeLactationMetrics(
      [weighing('2025-03-12', 0), weighing('2025-03-10', 0), weighing('2025-03-11', null)],
      '2025-03-01',
    );
    expect(metrics).toMatchObject({ peak_date: '2025-03-10', persistence: 0, records: 3, last_liters: 0 });
  });

  it('keeps weighings older than 60 days out of persistence only', () => {
    // Sorted: 30 on day 1, the peak 40 on the earliest of two equal days, then 10 and 20 within
    // the last 61 days.
    const metrics = computeLactationMetrics(
      [
        weighing('2025-06-01', 20),
        weighing('2025-01-02', 30),
        weighing('2025-01-10', 40),
        weighing('2025-01-20', 40),
        weighing('2025-04-02', 10),
      ],
      '2025-01-01',
    )!;
    expect(subtractDays('2025-06-01', 60)).toBe('2025-04-02');
    expect(metrics.persistence).toBeCloseTo(15 / 40, 12);
    expect(metrics).toMatchObject({
      total_liters: 140,
      avg_daily: 28,
      median_daily: 30,
      peak_liters: 40,
      peak_date: '2025-01-10',
      last_date: '2025-06-01',
      last_liters: 20,
      dim: 151,
    });
    const expectedSlope = regressionSlope([
      { x: 1, y: 30 },
      { x: 9, y: 40 },
      { x: 19, y: 40 },
      { x: 91, y: 10 },
      { x: 151, y: 20 },
    ]);
    expect(metrics.slope).toBeCloseTo(expectedSlope, 12);
    expect(metrics.slope).toBeLessThan(0);
  });

  // Summed in date order the total would read 40.00000000000001 and the persistence end in 233:
  // the figures are sums of the sorted litres, whatever order the weighings come in.
  const unsorted = [
    weighing('2025-06-01', 11.8),
    weighing('2025-01-20', 3.4),
    weighing('2025-06-20', 7.6),
    weighing('2025-02-01', null),
    weighing('2025-01-12', 3.9),
    weighing('2025-04-30', 5.9),
    weighing('2025-02-14', 7.4),
  ];
  it.each([
    ['as read', unsorted],
    ['reversed', [...unsorted].reverse()],
    ['oldest first', [...unsorted].sort((a, b) => a.date.localeCompare(b.date))],
    ['newest first', [...unsorted].sort((a, b) => b.date.localeCompare(a.date))],
  ])('gives the same figures to the last bit for weighings %s', (_order, weighings) => {
    expect(computeLactationMetrics(weighings, '2025-01-10')).toEqual({
      animal_id: 'vaca-1',
      animal_code: 'V-1',
      animal_name: 'Lucera',
      species: 'vacuno',
      lote: 'Ordeño',
      calving_date: '2025-01-10',
      dim: 161,
      records: 7,
      total_liters: 40,
      avg_daily: 5.714285714285714,
      median_daily: 5.9,
      peak_liters: 11.8,
      peak_date: '2025-06-01',
      last_date: '2025-06-20',
      last_liters: 7.6,
      persistence: 0.7146892655367232,
      // Over the six weighings with a reading: the one of 1 February has none.
      slope: 0.032264716394930004,
    });
    expect(computeStats(weighings.map((w) => w.total_liters))).toEqual({
      count: 6,
      sum: 40,
      mean: 6.666666666666667,
      median: 6.65,
      stdDev: 2.78906595276786,
      min: 3.4,
      max: 11.8,
    });
  });

  it.each([
    ['oldest first', ['2025-03-10', '2025-03-10', '2025-03-12'], 'Lote 0'],
    ['newest first', ['2025-03-12', '2025-03-10', '2025-03-10'], 'Lote 1'],
  ])("keeps the given order of one day's weighings listed %s", (_order, dates, firstLot) => {
    const listed = dates.map((date, i) => weighing(date, 8, { animal_lote: `Lote ${i}` }));
    expect(computeLactationMetrics(listed, '2025-03-01')).toMatchObject({
      lote: firstLot,
      peak_date: '2025-03-10',
      last_date: '2025-03-12',
    });
  });

  it('gives no metrics without weighings', () => {
    expect(computeLactationMetrics([], '2025-01-01')).toBeNull();
  });

  it.each([
    [2.5, '+2.5'],
    [-1, '-1.0'],
    [0, '0.0'],
    [0.25, '+0.3'],
    [NaN, '—'],
  ])('formatSignedLiters(%d) is %s', (value, text) => {
    expect(formatSignedLiters(value)).toBe(text);
  });

  it.each([
    [0, '0%'],
    [0.125, '+12.5%'],
    [-0.05, '-5.0%'],
    [Infinity, '0%'],
  ])('formatSignedPercent(%d) is %s', (value, text) => {
    expect(formatSignedPercent(value)).toBe(text);
  });

  it.each([
    [0.25, 1, '0.3'],
    [-0.25, 1, '-0.3'],
    [2.5, 0, '3'],
    [-2.5, 0, '-3'],
    [1.005, 2, '1.00'],
  ])('fixes %d to %i decimals as %s', (value, decimals, text) => {
    expect(toFixedHalfAway(value, decimals)).toBe(text);
  });
});

describe('the trend of a lactation', () => {
  // One weighing a day from the day after calving: day in milk 1, 2, 3, …
  const daily = (totals: ReadonlyArray<number | null>) =>
    totals.map((total, i) => weighing(subtractDays('2025-01-02', -i), total));
  const slopeOf = (totals: ReadonlyArray<number | null>) =>
    computeLactationMetrics(daily(totals), '2025-01-01')!.slope;
  const steady = (litres: number, days = 29) => Array<number>(days).fill(litres);

  // The same total every day leaves a residue of about 1e-16 × the litres in the least-squares
  // sums, which used to read as a falling (or rising) curve.
  it.each([0.1, 7.3, 11.1, 12.1, 1000.3, 9999.9, 10_000])(
    'reads %d L every day for 29 days as steady, slope exactly 0',
    (litres) => {
      const slope = slopeOf(steady(litres));
      expect(Object.is(slope, 0)).toBe(true);
      expect(trendDirection(slope)).toBe('steady');
    },
  );

  it.each([
    ['rising half a litre a day', [10, 10.5, 11, 11.5, 12], 0.5, 'rising'],
    ['falling by a tenth over a month', [...steady(7.3, 28), 7.2], undefined, 'falling'],
    ['all zeros', [0, 0, 0, 0], 0, 'steady'],
    ['steady with a reading missing', [7.3, null, 7.3, 7.3, 7.3], 0, 'steady'],
    ['steady with NaN stored', [7.3, 7.3, NaN, 7.3], 0, 'steady'],
  ])('reads a series %s', (_name, totals, slope, direction) => {
    const measured = slopeOf(totals);
    if (slope !== undefined) expect(measured).toBeCloseTo(slope, 12);
    expect(trendDirection(measured)).toBe(direction);
  });

  it.each([
    ['one weighing', [12]],
    ['two weighings', [10, 9]],
    ['one zero', [0]],
    ['two readings and a NaN', [7.3, NaN, 6]],
    ['no reading at all', [NaN, null, Infinity]],
  ])('shows no trend for %s', (_name, totals) => {
    expect(trendDirection(slopeOf(totals))).toBeNull();
  });

  it('keeps a steady series steady through regressionSlope too', () => {
    const points = steady(7.3).map((y, i) => ({ x: i + 1, y }));
    expect(Object.is(regressionSlope(points), 0)).toBe(true);
  });
});
