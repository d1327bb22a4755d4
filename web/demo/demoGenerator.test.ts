import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import {
  buildDemoDataset,
  buildDemoHerd,
  createSeededRandom,
  daysAgoFrom,
  daysAgoIso,
  makeNameSequence,
  seededShuffle,
} from './demoGenerator';
import { DEMO_BUFFALO_PRESET, DEMO_CATTLE_PRESET } from './demoPresets';

// The two unseeded draws (mid-lactation yields, calf weights) are pinned so every figure is fixed.
const pinUnseeded = (u: number) => vi.spyOn(Math, 'random').mockReturnValue(u);
afterEach(() => vi.restoreAllMocks());

const pick = <T extends object>(row: T, keys: (keyof T)[]) =>
  Object.fromEntries(keys.map((k) => [k, row[k]]));
const ANIMAL_KEYS = [
  'code',
  'display_name',
  'breed',
  'current_weight',
  'entry_weight',
  'ageMonths',
  'current_lote',
  'sex',
] as const;

describe('the seeded building blocks', () => {
  it('the generator steps s = (9301 s + 49297) mod 233280', () => {
    const r = createSeededRandom(1);
    expect([r(), r()]).toEqual([58598 / 233280, ((58598 * 9301 + 49297) % 233280) / 233280]);
  });

  it('a shuffle is a permutation that repeats for its seed', () => {
    const list = ['a', 'b', 'c', 'd', 'e'];
    expect(seededShuffle(list, 9)).toEqual(seededShuffle(list, 9));
    expect([...seededShuffle(list, 9)].sort()).toEqual(list);
  });

  it.each([
    [0, 'Ana'],
    [2, 'Ana II'],
    [4, 'Ana III'],
    [8, 'Ana V'],
    [10, 'Ana 6'],
    [12, 'Ana 7'],
  ])('name number %i of a two-name pool is %s', (k, expected) => {
    const next = makeNameSequence(['Ana', 'Bea'], 3);
    const first = seededShuffle(['Ana', 'Bea'], 3)[0]!;
    const names = Array.from({ length: k + 1 }, next);
    expect(names[k]!.replace(first, 'Ana')).toBe(expected);
  });
});

describe('the buffalo dataset', () => {
  const data = () => (pinUnseeded(0.5), buildDemoDataset('bufalo'));

  it('its herd keeps the codes, names, breeds, weights and ages every user gets', () => {
    const { animals } = data();
    expect(animals).toHaveLength(100);
    expect(animals.map((a) => pick(a, [...ANIMAL_KEYS])).filter((_, i) => [0, 1, 32].includes(i))).toEqual([
      {
        code: 'BUF-001',
        display_name: 'Estrellita',
        breed: 'Murrah',
        current_weight: 622,
        entry_weight: 469,
        ageMonths: 49,
        current_lote: 'Búfalas en Producción',
        sex: 'hembra',
      },
      {
        code: 'BUF-002',
        display_name: 'Ámbar',
        breed: 'Mediterránea',
        current_weight: 674,
        entry_weight: 489,
        ageMonths: 67,
        current_lote: 'Búfalas en Producción',
        sex: 'hembra',
      },
      expect.objectContaining({ code: 'BUF-033', display_name: 'Estrellita II' }),
    ]);
    const bulls = animals.filter((a) => a.current_lote === 'Toros Reproductores');
    expect(bulls.map((b) => b.code)).toEqual(['BUF-071', 'BUF-072', 'BUF-073', 'BUF-074', 'BUF-075']);
    expect(bulls[0]!.display_name).toBe('Atlas');
    expect(pick(animals[99]!, ['code', 'display_name', 'sex'])).toEqual({
      code: 'BUF-100',
      display_name: 'Atlas III',
      sex: 'macho',
    });
    expect(animals.filter((a) => a.current_lote === 'Becerros Búfalo' && a.sex === 'macho')).toHaveLength(12);
  });

  it('its sales, movements, lactations and births', () => {
    const { sales, movements, lactations, births, treatments } = data();
    expect(sales).toHaveLength(30);
    expect(pick(sales[0]!, ['daysAgo', 'litros', 'precio_usd', 'precio_cop'])).toEqual({
      daysAgo: 30,
      litros: 201,
      precio_usd: 1.18,
      precio_cop: 5050,
    });
    expect(pick(sales[2]!, ['daysAgo', 'precio_usd', 'precio_cop'])).toEqual({
      daysAgo: 28,
      precio_usd: 1.21,
      precio_cop: 5179,
    });
    expect(movements.map((m) => [m.daysAgo, m.quantity, m.sex, m.lote])).toEqual([
      [180, 35, 'Hembra', 'Búfalas en Producción'],
      [178, 20, 'Hembra', 'Búfalas Secas'],
      [176, 15, 'Hembra', 'Búfalas de Reemplazo'],
      [174, 5, 'Macho', 'Toros Reproductores'],
      // The 8 calves born on the farm (3 females, 5 males) enter through their births.
      [172, 10, 'Hembra', 'Becerros Búfalo'],
      [170, 7, 'Macho', 'Becerros Búfalo'],
    ]);
    expect(movements[0]!.observation).toBe('[DEMO] Lote inicial Búfalas en Producción (hembras)');
    // The kinds every screen writes, so a counted exit meets these entries.
    expect(movements.map((m) => m.animal_type)).toEqual([
      'Búfala',
      'Búfala',
      'Búfala',
      'Búfalo',
      'Búfala',
      'Búfalo',
    ]);
    expect(lactations).toHaveLength(35);
    expect(lactations.slice(0, 3).map((l) => l.calvingDaysAgo)).toEqual([30, 37, 44]);
    expect(lactations.slice(-2).map((l) => l.calvingDaysAgo)).toEqual([263, 270]);
    expect(pick(lactations[0]!, ['baseAm', 'basePm'])).toEqual({ baseAm: 4.3, basePm: 3.2 });
    expect(pick(lactations[34]!, ['baseAm', 'basePm'])).toEqual({ baseAm: 3.5, basePm: 2.6 });
    // Mid-lactation yields come from the pinned draw: 5 + 0.5 × 0.5.
    expect(lactations.find((l) => l.calvingDaysAgo >= 60 && l.calvingDaysAgo < 150)).toMatchObject({
      baseAm: 5.3,
      basePm: 4.1,
    });
    expect(births).toHaveLength(8);
    expect(births[0]).toEqual({
      daysAgo: 30,
      sex: 'Hembra',
      childCode: 'BUF-076',
      motherCode: 'BUF-001',
      fatherCode: 'BUF-071',
      animalType: 'Bufalo',
      weight: 38,
      observation: '[DEMO] Parto normal — Estrellita × Atlas',
    });
    expect(data().animals[75]!.display_name).toBe('Coral III');
    expect(births[7]!.daysAgo).toBe(170);
    expect(treatments.map((t) => [t.daysAgo, t.cantidad, t.medicamento, t.dias_reaplicacion])).toEqual([
      [75, 70, 'Brucelosis Cepa 19', 365],
      [60, 50, 'Brucelosis Cepa 19', 365],
      [45, 100, 'Ivermectina 3.15%', 90],
      [30, 30, 'AD3E', 60],
      [20, 100, 'Sal Mineralizada 8%', 60],
      [12, 40, 'Imizol', 120],
      [8, 20, 'Catosal B12', 45],
      [3, 10, 'Sal Mineralizada 8%', 60],
    ]);
  });
});

describe('the cattle and mixed datasets', () => {
  it('the cattle herd starts with Chispita and repeats its 31 names from VAC-032', () => {
    pinUnseeded(0.5);
    const { animals, sales, treatments } = buildDemoDataset('vacuno');
    expect(pick(animals[0]!, [...ANIMAL_KEYS])).toEqual({
      code: 'VAC-001',
      display_name: 'Chispita',
      breed: 'Pardo Suizo',
      current_weight: 600,
      entry_weight: 521,
      ageMonths: 41,
      current_lote: 'Vacas en Producción',
      sex: 'hembra',
    });
    expect(animals[31]!.display_name).toBe('Chispita II');
    expect(animals[70]!.display_name).toBe('Centurión');
    expect(animals.filter((a) => a.current_lote === 'Becerros' && a.sex === 'macho')).toHaveLength(11);
    expect(pick(sales[0]!, ['litros', 'precio_usd', 'precio_cop'])).toEqual({
      litros: 356,
      precio_usd: 0.36,
      precio_cop: 1541,
    });
    expect(treatments[0]!.medicamento).toBe('Aftosa');
    expect(treatments[0]!.dias_reaplicacion).toBe(180);
  });

  it('the mixed dataset halves each herd and shares the dates', () => {
    pinUnseeded(0.5);
    const mixed = buildDemoDataset('mixto');
    const count = (prefix: string, lote: string) =>
      mixed.animals.filter((a) => a.code.startsWith(prefix) && a.current_lote === lote).length;
    for (const [prefix, preset] of [
      ['BUF', DEMO_BUFFALO_PRESET],
      ['VAC', DEMO_CATTLE_PRESET],
    ] as const)
      expect(
        [preset.loteProducing, preset.loteDry, preset.loteHeifers, preset.loteBulls, preset.loteCalves].map(
          (l) => count(prefix, l),
        ),
      ).toEqual([18, 10, 8, 3, 11]);
    expect([
      mixed.animals[0]!.code,
      mixed.animals[49]!.code,
      mixed.animals[50]!.code,
      mixed.animals[99]!.code,
    ]).toEqual(['BUF-001', 'BUF-050', 'VAC-001', 'VAC-050']);
    expect(mixed.animals.slice(0, 5)).toEqual(buildDemoHerd(DEMO_BUFFALO_PRESET, 100).slice(0, 5));
    expect(mixed.sales.map((s) => s.daysAgo)).toEqual([
      ...Array.from({ length: 15 }, (_, i) => 15 - i),
      ...Array.from({ length: 15 }, (_, i) => 15 - i),
    ]);
    expect(mixed.sales[0]!.tipo).toBe('Bufala');
    expect(mixed.treatments.map((t) => [t.daysAgo, t.cantidad])).toEqual([
      [75, 35],
      [60, 25],
      [45, 50],
      [30, 15],
      [75, 35],
      [60, 25],
      [45, 50],
      [30, 15],
    ]);
    expect(mixed.lactations).toHaveLength(36);
    expect(mixed.births.map((b) => b.childCode)).toEqual([
      'BUF-040',
      'BUF-041',
      'BUF-042',
      'BUF-043',
      'VAC-040',
      'VAC-041',
      'VAC-042',
      'VAC-043',
    ]);
  });
});

describe('daysAgoIso in Caracas (UTC−4)', () => {
  // Node reads the zone anew when TZ changes, so the clock below is Caracas local time.
  const zone = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = 'America/Caracas';
  });
  afterAll(() => {
    if (zone === undefined) delete process.env.TZ;
    else process.env.TZ = zone;
  });

  it('counts back local calendar days, so 21:00 is still today though UTC is tomorrow', () => {
    expect(new Date('2026-03-05T21:00:00-04:00').getHours()).toBe(21);
    const evening = new Date('2026-03-05T21:00:00-04:00');
    expect(daysAgoIso(0, evening)).toBe('2026-03-05');
    expect(daysAgoIso(1, evening)).toBe('2026-03-04');
    expect(daysAgoIso(-365, evening)).toBe('2027-03-05');
    expect(daysAgoIso(5, new Date('2026-03-02T23:30:00-04:00'))).toBe('2026-02-25');
  });

  it('uses the current moment by default', () => {
    vi.useFakeTimers({ now: new Date('2026-03-05T21:00:00-04:00') });
    try {
      expect(daysAgoIso(0)).toBe('2026-03-05');
      expect(daysAgoFrom()(0)).toBe('2026-03-05');
    } finally {
      vi.useRealTimers();
    }
  });

  it('gives, through daysAgoFrom, the dates daysAgoIso gives at the same moment', () => {
    for (const at of [
      '2026-03-05T21:00:00-04:00',
      '2026-03-02T23:30:00-04:00',
      '2026-12-31T22:00:00-04:00',
    ]) {
      const now = new Date(at);
      const date = daysAgoFrom(now);
      for (const n of [0, 1, 5, 30, 365, -1, -365]) expect(date(n), `${at} ${n}`).toBe(daysAgoIso(n, now));
    }
  });
});
