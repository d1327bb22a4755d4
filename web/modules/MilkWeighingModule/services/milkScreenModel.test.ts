import { describe, expect, it } from 'vitest';
import {
  chartBars,
  clampLactationMonths,
  daysSinceCalving,
  fallingAlertText,
  fallingAnimals,
  femaleCandidates,
  herdCardFigures,
  isHalfMonthStep,
  lactationStartDate,
  openLactationRefusal,
  searchesFor,
} from './milkScreenModel';
import { EMPTY_HERD_SUMMARY, type MilkAnimalDashboardRow } from './milkTypes';

const dashboardRow = (code: string, trend: string, avg: number): MilkAnimalDashboardRow => ({
  animal_id: code,
  animal_code: code,
  animal_name: '',
  species: 'vacuno',
  lactation_id: `l-${code}`,
  calving_date: '2025-01-01',
  dim: 10,
  avg_7d: avg,
  peak_liters: 20,
  last_liters: 7.25,
  trend,
});

describe('the herd card', () => {
  it('divides by at least one animal and shows no mean days in milk of 0', () => {
    const figures = herdCardFigures({ ...EMPTY_HERD_SUMMARY, total_week: 70, total_month: 300 });
    expect(figures).toEqual([
      { label: 'Prom. Diario/Animal', value: '10.0 L' },
      { label: 'Prom. Semanal/Animal', value: '70.0 L' },
      { label: 'Prom. Mensual/Animal', value: '300.0 L' },
      { label: 'En Lactancia', value: '0' },
      { label: 'DEL Prom.', value: '-' },
    ]);
  });

  it('averages over the animals in lactation and rounds the mean days in milk', () => {
    const figures = herdCardFigures({
      total_today: 9,
      total_week: 140,
      total_month: 600,
      cows_in_lactation: 4,
      avg_del: 45.6,
    });
    expect(figures.map((f) => f.value)).toEqual(['5.0 L', '35.0 L', '150.0 L', '4', '46d']);
  });
});

describe('the production alert', () => {
  it.each([
    [[dashboardRow('A', 'down', 5)], 1, '1 animal con caída de producción'],
    [
      [dashboardRow('A', 'down', 5), dashboardRow('B', 'down', 3), dashboardRow('C', 'down', 1)],
      3,
      '3 animales con caída de producción',
    ],
    [[dashboardRow('A', 'down', 0), dashboardRow('B', 'up', 9), dashboardRow('C', 'unknown', 4)], 0, null],
  ])('counts the falling animals that still give milk', (rows, count, text) => {
    const falling = fallingAnimals(rows);
    expect(falling).toHaveLength(count);
    if (text) expect(fallingAlertText(count)).toBe(text);
  });
});

describe('the chart of daily totals', () => {
  it('draws oldest first, against the largest total, never below 2 %', () => {
    const bars = chartBars([
      { date: '2025-03-03', total_liters: 0, record_count: 0 },
      { date: '2025-03-02', total_liters: 50, record_count: 2 },
      { date: '2025-03-01', total_liters: 200, record_count: 9 },
    ]);
    expect(bars.map((b) => [b.date, b.heightPercent])).toEqual([
      ['2025-03-01', 100],
      ['2025-03-02', 25],
      ['2025-03-03', 2],
    ]);
  });

  it('takes a largest total of at least 1', () => {
    expect(chartBars([{ date: '2025-03-01', total_liters: 0.5, record_count: 1 }])[0].heightPercent).toBe(50);
  });
});

describe("a new lactation's start", () => {
  it.each([
    [0, '2025-03-31'],
    [0.5, '2025-03-16'],
    [1.5, '2025-02-14'],
    [36, '2022-04-16'],
  ])('%d months before 2025-03-31 is %s', (months, start) => {
    expect(lactationStartDate(months, '2025-03-31')).toBe(start);
  });

  it.each([
    [40, 36],
    [-2, 0],
    [NaN, 0],
    [1.5, 1.5],
  ])('keeps %d months within the field as %d', (typed, kept) => {
    expect(clampLactationMonths(typed)).toBe(kept);
  });

  it.each([
    [1.3, false],
    [1.5, true],
    [0, true],
    [36, true],
  ])('takes %d months on the half-month step: %s', (months, ok) => {
    expect(isHalfMonthStep(months)).toBe(ok);
  });

  it('refuses a female already in lactation, naming since when, and lets the others begin one', () => {
    const actives = [
      { animal_id: 'v1', calving_date: '2025-02-03' },
      { animal_id: 'v2', calving_date: '2025-03-01' },
    ];
    expect(openLactationRefusal('v1', actives)).toBe(
      'Esta hembra ya está en lactación desde el 03/02/2025. Registra su secado antes de abrir otra.',
    );
    expect(openLactationRefusal('v3', actives)).toBeNull();
    expect(openLactationRefusal(undefined, actives)).toBeNull();
  });

  it('counts days in milk in calendar days, never below 0', () => {
    expect(daysSinceCalving('2025-03-01', '2025-03-31')).toBe(30);
    expect(daysSinceCalving('2025-04-01', '2025-03-31')).toBe(0);
  });
});

describe('the female search', () => {
  it('searches for an empty text or two characters and more, not for one', () => {
    expect([searchesFor(''), searchesFor('V'), searchesFor('V-'), searchesFor('Luc')]).toEqual([
      true,
      false,
      true,
      true,
    ]);
  });

  it('offers females and animals without a sex, never males or unknown ones', () => {
    const hits = [
      { animal_id: '1', code: 'H-1', sex: 'hembra' },
      { animal_id: '2', code: 'M-1', sex: 'macho' },
      { animal_id: '3', code: 'S-1', sex: null },
      { animal_id: '4', code: 'D-1', sex: 'desconocido' },
      { animal_id: '5', code: 'E-1', sex: '' },
    ];
    expect(femaleCandidates(hits).map((h) => h.code)).toEqual(['H-1', 'S-1', 'E-1']);
  });
});
