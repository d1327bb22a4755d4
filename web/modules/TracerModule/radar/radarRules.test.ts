import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { AnimalTimelineEntry } from '@/core/events/traceabilityService';
import {
  INITIAL_RADAR_FILTERS,
  describeEventDetail,
  filterRadarEvents,
  groupEventsByDay,
  hasActiveFilters,
  isWithinDateWindow,
  radarOptions,
  radarSummary,
  speciesLabel,
  type RadarFilters,
} from './radarRules';

const savedTz = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'America/Caracas';
  // 21:00 on 10 June in Caracas, already the 11th in UTC.
  vi.useFakeTimers({ now: new Date('2024-06-11T01:00:00Z') });
});
afterAll(() => {
  vi.useRealTimers();
  process.env.TZ = savedTz;
});

let next = 0;
const event = (patch: Partial<AnimalTimelineEntry>): AnimalTimelineEntry => ({
  id: `e${++next}`,
  user_id: 'u',
  animal_id: 'a1',
  animal_code: 'V-1',
  animal_name: null,
  animal_type: 'vacuno',
  sex: 'hembra',
  current_status: 'activo',
  birth_date: null,
  event_type: 'weighing',
  occurred_at: '2024-06-10',
  source_module: 'ficha',
  source_id: null,
  payload: {},
  notes: null,
  created_at: '2024-06-10T12:00:00Z',
  ...patch,
});

describe('the date window', () => {
  it.each<[string, '7d' | '30d' | '90d' | 'all', boolean]>([
    ['2024-06-03', '7d', true],
    ['2024-06-02', '7d', false],
    ['2024-05-11', '30d', true],
    ['2024-05-10', '30d', false],
    ['2024-03-12', '90d', true],
    ['2024-03-11', '90d', false],
    ['2030-01-01', '7d', true],
    ['ayer por la tarde', '7d', false],
    ['', '30d', false],
    ['ayer por la tarde', 'all', true],
  ])('%s within %s: %s', (date, window, inside) => expect(isWithinDateWindow(date, window)).toBe(inside));
});

describe('the radar over a batch', () => {
  const batch = [
    event({ animal_id: 'a1', event_type: 'death', occurred_at: '2024-06-10' }),
    event({ animal_id: 'a1', event_type: 'treatment_start', occurred_at: '2024-06-09' }),
    event({ animal_id: 'a2', event_type: 'ceba_exit', occurred_at: '2024-06-09', current_status: '' }),
    event({ animal_id: 'a3', event_type: 'treatment_end', occurred_at: '2024-06-03', animal_type: 'bufalo' }),
    event({ animal_id: 'a4', event_type: 'sale', occurred_at: '2024-06-02', current_status: 'vendido' }),
    event({
      animal_id: 'a4',
      event_type: 'lote_change',
      occurred_at: '2024-05-20',
      source_module: 'inventory',
      current_status: 'vendido',
    }),
  ];
  const run = (patch: Partial<RadarFilters>) =>
    filterRadarEvents(batch, { ...INITIAL_RADAR_FILTERS, ...patch });

  it('counts events, animals, the sensitive three and the last seven days', () => {
    expect(radarSummary(run({}))).toEqual({
      totalEvents: 6,
      uniqueAnimals: 4,
      criticalEvents: 3,
      recentEvents: 4,
      activeAnimals: 2,
    });
    const week = radarSummary(run({ dateWindow: '7d' }));
    expect(week.recentEvents).toBe(week.totalEvents);
    expect(radarSummary(run({ filterType: 'death' })).uniqueAnimals).toBe(1);
  });

  it.each<[Partial<RadarFilters>, number]>([
    [{ filterStatus: 'desconocido' }, 1],
    [{ filterSpecies: 'bufalo' }, 1],
    [{ filterModule: 'inventory' }, 1],
    [{ feedQuery: '  DECESO ' }, 1],
    [{ feedQuery: 'búfalo' }, 1],
    [{ feedQuery: '%' }, 0],
    [{ feedQuery: ',()' }, 0],
    [{ feedQuery: '🐄'.repeat(5000) }, 0],
  ])('the filter %j keeps %i events', (patch, count) => expect(run(patch)).toHaveLength(count));

  it('groups by day in batch order under Hoy, Ayer and the long date', () => {
    const groups = groupEventsByDay(run({ dateWindow: 'all' }));
    expect(groups.map((g) => [g.key, g.events.length])).toEqual([
      ['2024-06-10', 1],
      ['2024-06-09', 2],
      ['2024-06-03', 1],
      ['2024-06-02', 1],
      ['2024-05-20', 1],
    ]);
    expect(groups[0].label).toBe('Hoy');
    expect(groups[1].label).toBe('Ayer');
    expect(groups[2].label).toMatch(/^lunes,? 03/);
  });

  it('offers what the whole batch holds, an empty status as desconocido', () => {
    expect(radarOptions(batch).statuses).toEqual(['activo', 'desconocido', 'vendido']);
    expect(radarOptions(batch).modules).toEqual(['ficha', 'inventory']);
  });

  it.each<[Partial<RadarFilters>, boolean]>([
    [{}, false],
    [{ dateWindow: '7d' }, true],
    [{ feedQuery: ' ' }, true],
    [{ filterSpecies: 'otro' }, true],
  ])('"Limpiar filtros" for %j: %s', (patch, shown) =>
    expect(hasActiveFilters({ ...INITIAL_RADAR_FILTERS, ...patch })).toBe(shown),
  );
});

describe('texts of a card', () => {
  it.each<[string, Record<string, unknown>, string | null, string]>([
    ['birth', { weight: 32, condition: 'Sano', mother_id: 'V-12' }, null, '32 kg · Sano · Madre: V-12'],
    ['weighing', { weight: 0 }, null, 'Sin detalle adicional'],
    ['weighing', { weight: 0 }, 'cojea', 'cojea'],
    ['weighing', { weight: 410, body_condition: 3 }, null, '410 kg · CC 3/5'],
    ['potrero_change', { to_lote: 'Lote 2' }, null, '— → Lote 2'],
    [
      'treatment_start',
      { diagnostico: 'Mastitis', medicamentos: ['A', 'B'], duracion_dias: 5 },
      null,
      'Mastitis · A, B · 5 días',
    ],
    ['death', { cause: 'Rayo' }, null, 'Causa: Rayo'],
    ['unknown_type', { weight: 9 }, null, 'Sin detalle adicional'],
  ])('%s %j', (type, payload, notes, text) =>
    expect(describeEventDetail({ event_type: type, payload, notes })).toBe(text),
  );

  it.each([
    ['vacuno', 'Vacuno'],
    ['bufalo', 'Búfalo'],
    ['', 'Sin tipo'],
    ['otro', 'otro'],
  ])('speciesLabel(%j) is %s', (type, label) => expect(speciesLabel(type)).toBe(label));
});
