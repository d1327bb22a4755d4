import { describe, expect, it } from 'vitest';
import {
  computeCebaGdp,
  computeCebaProjection,
  computeDaysInCeba,
  computeRecentGdp,
  gdpTrend,
  roundTo,
} from './cebaGain';

const TODAY = '2024-04-10';
const entry = { entry_date: '2024-01-01', entry_weight: 200 };
const two = [
  { date: '2024-03-01', weight: 260 },
  { date: '2024-03-31', weight: 275 },
];

describe('gain and projections', () => {
  it('works the example through: 200 kg on 1 Jan, 260 and 275 kg in March, target 400', () => {
    expect(computeCebaGdp(entry, 275, TODAY)).toBe(0.75);
    expect(computeDaysInCeba(entry, TODAY)).toBe(100);
    expect(computeCebaProjection(entry, two, 275, 400, TODAY)).toEqual({
      recent_gdp: 0.5,
      historical_gdp: 0.833,
      gdp_trend: 'bajando',
      projected_weight_30d: 290,
      projected_weight_60d: 305,
      projected_weight_90d: 320,
      projected_weight_180d: 365,
      days_to_target: 250,
      estimated_target_date: '2024-12-16',
    });
  });

  it.each([
    {
      name: 'one weighing: no recent gain, projected from the historical one',
      weighings: [{ date: '2024-03-01', weight: 260 }],
      current: 260,
      target: 400,
      expected: {
        recent_gdp: null,
        historical_gdp: 1,
        gdp_trend: 'unknown',
        projected_weight_30d: 290,
        days_to_target: 140,
        estimated_target_date: '2024-08-28',
      },
    },
    {
      name: 'two weighings on one day: no recent gain',
      weighings: [
        { date: '2024-03-31', weight: 270 },
        { date: '2024-03-31', weight: 275 },
      ],
      current: 275,
      target: null,
      expected: { recent_gdp: null, gdp_trend: 'unknown', days_to_target: null },
    },
    {
      name: 'no weighing: no gain, no projection',
      weighings: [],
      current: 200,
      target: 400,
      expected: {
        recent_gdp: null,
        historical_gdp: 0,
        gdp_trend: 'unknown',
        projected_weight_30d: null,
        projected_weight_180d: null,
        days_to_target: null,
        estimated_target_date: null,
      },
    },
    {
      name: 'no weighing, the entry weight reaches the target: 0 days, today',
      weighings: [],
      current: 200,
      target: 200,
      expected: { days_to_target: 0, estimated_target_date: TODAY },
    },
    {
      name: 'above the target: 0 days, today',
      weighings: two,
      current: 275,
      target: 250,
      expected: { days_to_target: 0, estimated_target_date: TODAY },
    },
    {
      name: 'weight lost: negative recent gain, weights below the current one, no date',
      weighings: [
        { date: '2024-03-01', weight: 280 },
        { date: '2024-03-31', weight: 265 },
      ],
      current: 265,
      target: 400,
      expected: {
        recent_gdp: -0.5,
        gdp_trend: 'bajando',
        projected_weight_30d: 250,
        days_to_target: null,
        estimated_target_date: null,
      },
    },
  ])('$name', ({ weighings, current, target, expected }) => {
    expect(computeCebaProjection(entry, weighings, current, target, TODAY)).toMatchObject(expected);
  });

  it('counts to the exit date when the animal has left', () => {
    const gone = { ...entry, exit_date: '2024-02-10' };
    expect(computeDaysInCeba(gone, TODAY)).toBe(40);
    expect(computeCebaGdp(gone, 260, TODAY)).toBe(1.5);
    // Without weighings the historical gain ends at the exit date.
    expect(computeCebaProjection(gone, [], 200, null, TODAY).historical_gdp).toBe(0);
    expect(computeCebaProjection(gone, [], 240, null, TODAY).historical_gdp).toBe(1);
    // With weighings it ends at the newest one.
    expect(computeCebaProjection(gone, two, 275, null, TODAY).historical_gdp).toBe(0.833);
  });

  it('gives no gain without entry weight, weighing or elapsed days', () => {
    expect(computeCebaGdp({ ...entry, entry_weight: 0 }, 275, TODAY)).toBe(0);
    expect(computeCebaGdp(entry, 0, TODAY)).toBe(0);
    expect(computeCebaGdp(entry, null, TODAY)).toBe(0);
    expect(computeCebaGdp({ ...entry, entry_date: TODAY }, 275, TODAY)).toBe(0);
    expect(computeDaysInCeba({ entry_date: '2024-04-15' }, TODAY)).toBe(-5);
  });

  it.each([
    [1.1, 'estable'],
    [0.9, 'estable'],
    [1.11, 'subiendo'],
    [0.89, 'bajando'],
  ] as const)('a ratio of %s is "%s"', (ratio, trend) => {
    expect(gdpTrend(ratio, 1)).toBe(trend);
  });

  it('leaves the trend unknown without a recent or a positive historical gain', () => {
    expect(gdpTrend(null, 1)).toBe('unknown');
    expect(gdpTrend(0.5, 0)).toBe('unknown');
  });

  it.each([
    [0.0625, 3, 0.063],
    [-0.0625, 3, -0.062],
    [2.45, 1, 2.5],
    [-2.45, 1, -2.4],
    [0.8335, 3, 0.834],
  ])('rounds %s to %s decimals as %s', (value, decimals, expected) => {
    expect(roundTo(value, decimals)).toBe(expected);
  });

  it('ignores weighings without a weight or date for the recent gain', () => {
    expect(
      computeRecentGdp([
        { date: '2024-03-31', weight: 275 },
        { date: null, weight: 1 },
        { date: '2024-03-01' },
      ]),
    ).toBeNull();
  });
});
