import { localDayOf } from '@/platform/bridge';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadSituationRoomData } from './loadSituationRoomData';
import type { SituationSources } from './situationSources';
import type { PopulationInput } from './situationInputs';
import { shiftDays } from './situationNumbers';

const noPopulation: PopulationInput = {
  pregnantIds: new Set(),
  vaciaIds: new Set(),
  populationIds: new Set(),
  pregnancyRate: 0,
  pregnantCount: 0,
  diagnosedCount: 0,
};

function sources(over: Partial<SituationSources> & { populationStats?: PopulationInput } = {}) {
  const { populationStats, ...rest } = over;
  const base: SituationSources = {
    treatments: async () => [],
    documents: async () => [],
    animals: async () => [],
    cebaAnimals: async () => [],
    reproductionItems: async () => [],
    activePregnancies: async () => [],
    latestPalpations: async () => new Map(),
    population: () => populationStats ?? noPopulation,
    milkAnimals: async () => [],
    milkDailyTotals: async () => [],
    deaths: async () => new Set(),
    movements: async () => [],
    weighedIds: async () => new Set(),
    completedWeanings: async () => [],
  };
  return { ...base, ...rest };
}

const item = (id: string, extra: Record<string, unknown> = {}) => ({
  mother_animal_id: id,
  mother_code: id.toUpperCase(),
  postpartum_days: 0,
  open_days: 0,
  last_heat_date: null,
  last_service_date: null,
  ...extra,
});
const ids = (n: number, prefix = 'a') => Array.from({ length: n }, (_, i) => `${prefix}${i}`);
const activeAnimals = (n: number) => ids(n).map(() => ({ status: 'activo' }));

describe.each(['America/Caracas', 'UTC'])('on a clock in %s', (zone) => {
  const saved = process.env.TZ;
  let now: Date;
  beforeEach(() => {
    process.env.TZ = zone;
    // 21:30 local: in Caracas the UTC date is already the next day.
    now = new Date(2025, 5, 15, 21, 30);
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(now);
  });
  afterEach(() => {
    vi.useRealTimers();
    process.env.TZ = saved;
  });
  const daysAgo = (n: number) => localDayOf(shiftDays(now, -n));

  it('gives an empty farm every figure at rest', async () => {
    const data = await loadSituationRoomData({}, sources());
    expect(Object.values(data.alerts).map((a) => [a.key, a.count, a.severity, a.cta])).toEqual([
      ['treatments_overdue', 0, 'ok', 'Sin pendientes'],
      ['cows_open_no_heat', 0, 'ok', 'Al día'],
      ['pregnancy_no_diagnosis', 0, 'ok', 'Al día'],
      ['animals_no_weighing', 0, 'ok', 'Sin lactancias activas'],
      ['documents_expiring', 0, 'ok', 'Sin vencimientos'],
      ['mortality_30d', 0, 'ok', 'Sin muertes'],
    ]);
    expect(data.alerts.mortality_30d.meta).toBe('Tasa 0.0%');
    const zeros = [0, 0, 0, 0, 0, 0, 0, 0];
    expect(data.kpis.milk_per_day).toMatchObject({
      num: 0,
      formatted: '0',
      pct: 0,
      sparkline: zeros,
      delta: 0,
    });
    expect(data.kpis.milk_per_day.subtitle).toBe('0 vacas · producción prom 7d');
    expect(data.kpis.gdp_ceba).toMatchObject({ num: 0, formatted: '0.00', pct: 0, sparkline: zeros });
    expect(data.kpis.pregnancy_rate).toMatchObject({
      num: 0,
      formatted: '0',
      subtitle: 'meta 70% · 0/0 palpadas',
    });
    for (const r of Object.values(data.rankings)) expect([r.rows, r.totalAvailable]).toEqual([[], 0]);
    expect(data.context).toEqual({
      totalAnimals: 0,
      activeAnimals: 0,
      totalLactating: 0,
      totalInCeba: 0,
      lastUpdated: now.toISOString(),
    });
  });

  it.each([
    { cows: [60], count: 1, severity: 'info' },
    { cows: [59], count: 0, severity: 'ok' },
    { cows: [60, 61, 62, 70, 80], count: 5, severity: 'info' },
    { cows: [60, 61, 62, 70, 80, 90], count: 6, severity: 'warn' },
  ])(
    'cows open without heat: $cows postpartum days give $count ($severity)',
    async ({ cows, count, severity }) => {
      const items = cows.map((d, i) => item(`c${i}`, { postpartum_days: d }));
      const data = await loadSituationRoomData({}, sources({ reproductionItems: async () => items }));
      expect([data.alerts.cows_open_no_heat.count, data.alerts.cows_open_no_heat.severity]).toEqual([
        count,
        severity,
      ]);
    },
  );

  it.each([
    { served: 45 as number | null, count: 0 },
    { served: 46, count: 1 },
    { served: null, count: 1 },
  ])('an undiagnosed female served $served days ago counts $count', async ({ served, count }) => {
    const data = await loadSituationRoomData(
      {},
      sources({
        reproductionItems: async () => [
          item('f', { last_service_date: served === null ? null : daysAgo(served) }),
        ],
        populationStats: { ...noPopulation, populationIds: new Set(['f']) },
      }),
    );
    expect(data.alerts.pregnancy_no_diagnosis.count).toBe(count);
  });

  it.each([
    { unweighed: 3, severity: 'info' },
    { unweighed: 4, severity: 'warn' },
  ])('$unweighed unweighed cows of 10 give $severity', async ({ unweighed, severity }) => {
    const cows = ids(10);
    const weighedIds = vi.fn(async () => new Set(cows.slice(unweighed)));
    const data = await loadSituationRoomData(
      {},
      sources({ milkAnimals: async () => cows.map((animal_id) => ({ animal_id, avg_7d: 5 })), weighedIds }),
    );
    expect(data.alerts.animals_no_weighing).toMatchObject({ count: unweighed, severity, cta: 'Pesar' });
    expect(weighedIds).toHaveBeenCalledWith(daysAgo(30));
  });

  // The archive's own rule: due today is urgent, not expired; a document without expiry has
  // no state, whatever date it still carries.
  it.each([
    { expiries: [30], count: 1, severity: 'warn', meta: '≤30 días' },
    { expiries: [31], count: 0, severity: 'ok', meta: '≤30 días' },
    { expiries: [0], count: 1, severity: 'warn', meta: '≤30 días' },
    { expiries: [-1, 1, 30], count: 3, severity: 'danger', meta: '1 vencido · 2 por vencer' },
    { expiries: [-1, -5], count: 2, severity: 'danger', meta: '2 vencidos · 0 por vencer' },
  ])('documents expiring in $expiries days: $meta', async ({ expiries, count, severity, meta }) => {
    const documents = async () => [
      ...expiries.map((d) => ({ type: 'expirable', expiry_date: localDayOf(shiftDays(now, d)) })),
      { type: 'fixed', expiry_date: localDayOf(shiftDays(now, -3)) },
      { type: 'expirable', expiry_date: '' },
      { type: 'expirable', expiry_date: 'pronto' },
    ];
    const data = await loadSituationRoomData({}, sources({ documents }));
    expect(data.alerts.documents_expiring).toMatchObject({ count, severity, meta });
  });

  it.each([
    { deaths: 1, meta: 'Tasa 1.0%', severity: 'ok' },
    { deaths: 2, meta: 'Tasa 2.0%', severity: 'warn' },
    { deaths: 3, meta: 'Tasa 3.0%', severity: 'danger' },
  ])('$deaths deaths per 100 head: $meta, $severity', async ({ deaths, meta, severity }) => {
    const deathsRead = vi.fn(async () => new Set(ids(deaths, 'd')));
    const data = await loadSituationRoomData(
      {},
      sources({ animals: async () => activeAnimals(100), deaths: deathsRead }),
    );
    expect(data.alerts.mortality_30d).toMatchObject({ count: deaths, meta, severity, cta: 'Ver' });
    expect(deathsRead).toHaveBeenCalledWith(daysAgo(30), localDayOf(now));
  });

  it('an owner whose ledger sums below zero has no head, so deaths give no rate', async () => {
    const movements = async () => [
      { owner: ' Los Pinos ', action: 'Entrada', quantity: 2 },
      { owner: 'los pinos', action: 'Muerte', quantity: 3 },
      { owner: 'Otro', action: 'Entrada', quantity: 50 },
      { owner: 'Los Pinos', action: 'Traslado', quantity: 9 },
    ];
    const data = await loadSituationRoomData(
      { primaryOwner: 'LOS PINOS' },
      sources({ animals: async () => activeAnimals(10), movements, deaths: async () => new Set(['x']) }),
    );
    expect(data.context.activeAnimals).toBe(0);
    expect(data.alerts.mortality_30d).toMatchObject({ count: 1, meta: 'Tasa 0.0%', severity: 'ok' });
  });

  it('falls back to the active animals, with a warning, when the owner has no signed movement', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const data = await loadSituationRoomData(
      { primaryOwner: 'Nadie' },
      sources({
        animals: async () => [...activeAnimals(3), { status: 'vendido' }],
        movements: async () => [{ owner: 'Otro', action: 'Entrada', quantity: 5 }],
      }),
    );
    expect(data.context).toMatchObject({ activeAnimals: 3, totalAnimals: 4 });
    expect(warn).toHaveBeenCalledWith(
      '[SituationRoom] conteo de cabezas: 0 movimientos para el propietario "Nadie" (1 movimiento(s) en el ledger). Fallback a animals.activo=3.',
    );
    warn.mockRestore();
  });

  it('counts a death recorded in both places once, and a fattening death without a link apart', async () => {
    const cebaAnimals = async () => [
      { status: 'muerto', exit_date: daysAgo(3), animal_uuid: 'a1' },
      { status: 'muerto', exit_date: daysAgo(3), animal_uuid: '' },
      { status: 'muerto', exit_date: daysAgo(31), animal_uuid: 'a9' },
      { status: 'activo', exit_date: daysAgo(1), animal_uuid: 'a8' },
    ];
    const data = await loadSituationRoomData(
      {},
      sources({
        animals: async () => activeAnimals(100),
        cebaAnimals,
        deaths: async () => new Set(['a1', 'a2']),
      }),
    );
    expect(data.alerts.mortality_30d.count).toBe(3);
  });

  it('averages the milk of the whole period and compares it with the one before', async () => {
    const milkDailyTotals = vi.fn(async () => [
      { date: localDayOf(now), total_liters: 1005 },
      { date: daysAgo(10), total_liters: 1000 },
      { date: daysAgo(20), total_liters: 7777 },
    ]);
    const data = await loadSituationRoomData({ kpiPeriod: '7d' }, sources({ milkDailyTotals }));
    expect(milkDailyTotals).toHaveBeenCalledWith(daysAgo(14), localDayOf(now));
    // 0.5 % is not above 0.5 %: flat. The ring is scaled by the fullest bucket, today's 1005 L.
    expect(data.kpis.milk_per_day).toMatchObject({ num: 1005 / 7, delta: 0.5, dir: 'flat', pct: 14 });
    // Today's midnight lies 21.5 h before 21:30, just short of the last 21 h bucket.
    expect(data.kpis.milk_per_day.sparkline).toEqual([0, 0, 0, 0, 0, 0, 1005, 0]);
  });

  it('shows the herd sum of 7-day averages with a slope when the period has no milk', async () => {
    const milkAnimals = async () => [
      { animal_id: 'a', avg_7d: 10 },
      { animal_id: 'b', avg_7d: 30 },
    ];
    const data = await loadSituationRoomData({}, sources({ milkAnimals }));
    expect(data.kpis.milk_per_day).toMatchObject({ num: 40, delta: 0, dir: 'flat', pct: 100 });
    expect(data.kpis.milk_per_day.sparkline.map((v) => +v.toFixed(6))).toEqual([
      36, 37, 38, 39, 40, 41, 42, 43,
    ]);
  });

  it('counts "ytd" on 1 January as one day', async () => {
    vi.setSystemTime(new Date(2026, 0, 1, 9, 0));
    const today = new Date(2026, 0, 1, 9, 0);
    const milkDailyTotals = vi.fn(async () => [{ date: localDayOf(today), total_liters: 12 }]);
    const data = await loadSituationRoomData({ kpiPeriod: 'ytd' }, sources({ milkDailyTotals }));
    expect(milkDailyTotals).toHaveBeenCalledWith(localDayOf(shiftDays(today, -2)), '2026-01-01');
    expect(data.kpis.milk_per_day).toMatchObject({ num: 12, subtitle: '0 vacas · producción prom YTD' });
  });

  it.each([
    { gains: [0.9, 0.2, 0.5], sparkline: [0.2, 0.5, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9] },
    {
      gains: Array.from({ length: 20 }, (_, i) => (20 - i) / 10),
      sparkline: [0.1, 0.3, 0.5, 0.7, 0.9, 1.1, 1.3, 1.5],
    },
  ])('samples the spread of $gains.length fattening gains', async ({ gains, sparkline }) => {
    const cebaAnimals = async () => gains.map((gdp) => ({ status: 'activo', gdp }));
    const data = await loadSituationRoomData({}, sources({ cebaAnimals }));
    expect(data.kpis.gdp_ceba.sparkline).toEqual(sparkline);
    expect(data.kpis.gdp_ceba.subtitle).toBe(`${gains.length} animales en ceba`);
  });

  it('counts a treatment that is pending with no date or a past date, never one due today or validated', async () => {
    const treatments = async () => [
      { fecha_proxima: '', validacion: false },
      { fecha_proxima: '14/06/2025', validacion: false },
      { fecha_proxima: '15/06/2025', validacion: false },
      { fecha_proxima: '01/01/2020', validacion: true },
      { fecha_proxima: 'xx/yy', validacion: false },
    ];
    const data = await loadSituationRoomData({}, sources({ treatments }));
    expect(data.alerts.treatments_overdue).toMatchObject({ count: 2, severity: 'danger', cta: 'Revisar' });
  });

  it('keeps loading when the user may not read an input, which then counts as empty', async () => {
    const refused = async () => {
      throw { code: '42501', message: 'No tienes acceso a este módulo.' };
    };
    const data = await loadSituationRoomData(
      {},
      sources({
        treatments: refused,
        animals: refused,
        milkAnimals: async () => [{ animal_id: 'a', avg_7d: 2 }],
        weighedIds: refused,
        completedWeanings: refused,
      }),
    );
    expect(data.alerts.animals_no_weighing).toMatchObject({ count: 1, severity: 'warn' });
    expect(data.rankings.best_mothers).toEqual({ key: 'best_mothers', totalAvailable: 0, rows: [] });
    expect(data.context.totalAnimals).toBe(0);
  });

  it.each(['animals', 'weighedIds', 'completedWeanings'] as const)(
    'fails the whole load when %s cannot be read, never showing it as none',
    async (input) => {
      const lost = new TypeError('Failed to fetch');
      const load = loadSituationRoomData(
        {},
        sources({
          milkAnimals: async () => [{ animal_id: 'a', avg_7d: 2 }],
          [input]: async () => Promise.reject(lost),
        }),
      );
      await expect(load).rejects.toBe(lost);
    },
  );
});
