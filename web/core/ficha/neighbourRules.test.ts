import { describe, expect, it } from 'vitest';
import {
  calvingIntervalTooLong,
  cebaFigures,
  cycleEventText,
  familyGroups,
  productionFigures,
  productionWindow,
  splitTreatments,
  treatmentBadge,
} from './neighbourRules';
import { exitMetadata } from './sections/ExitForm';
import type { FichaFamilyMember, FichaMilkWeighing, FichaTreatment } from './fichaNeighbours';

const treatment = (id: string, estado: string): FichaTreatment => ({
  id,
  estado,
  diagnostico: null,
  fecha_inicio: '25/03/2024',
  duracion_dias: 5,
  medicamentos: [],
});

describe('health section', () => {
  it('counts a suspended treatment as completed, with its own badge', () => {
    const { active, others } = splitTreatments([
      treatment('a', 'activo'),
      treatment('b', 'suspendido'),
      treatment('c', 'completado'),
    ]);
    expect(active.map((t) => t.id)).toEqual(['a']);
    expect(others.map((t) => t.id)).toEqual(['b', 'c']);
    expect(treatmentBadge('suspendido')).toEqual({ label: 'Suspendido', tone: 'danger' });
    expect(treatmentBadge('raro')).toEqual({ label: 'Activo', tone: 'warning' });
  });
});

describe('reproduction section', () => {
  it.each([
    [400, 'vacuno', true],
    [400, 'bufalo', false],
    [431, 'bufalo', true],
    [395, null, false],
    [null, 'vacuno', false],
  ])('%s days between calvings of a %s read red: %s', (days, species, red) => {
    expect(calvingIntervalTooLong(days, species)).toBe(red);
  });

  it.each([
    [{ event_type: 'service', service_mode: 'ia', pregnancy_check_result: null }, 'Servicio (ia)'],
    [{ event_type: 'service', service_mode: null, pregnancy_check_result: null }, 'Servicio'],
    [{ event_type: 'pregnancy_check', service_mode: null, pregnancy_check_result: null }, 'Chequeo: '],
    [{ event_type: 'cycle_note', service_mode: null, pregnancy_check_result: null }, 'cycle_note'],
  ])('reads %o as %s', (event, text) => {
    expect(cycleEventText(event)).toBe(text);
  });
});

describe('fattening section', () => {
  const now = new Date('2024-03-11T10:00:00');
  it('takes the entry weight without weighings and gains 0 once a day has passed', () => {
    const figures = cebaFigures({ entry_date: '2024-03-01', entry_weight: 200 }, [], now);
    expect(figures).toEqual({ days: 10, weight: 200, gain: 0 });
    expect(figures.gain?.toFixed(3)).toBe('0.000');
  });
  it.each(['2024-03-11T00:00:00', '2024-03-11T12:00:00', '2024-03-11T18:00:00', '2024-03-11T23:59:59'])(
    'counts whole calendar days at any hour of the day (%s)',
    (moment) => {
      expect(cebaFigures({ entry_date: '2024-03-01', entry_weight: 200 }, [], new Date(moment)).days).toBe(
        10,
      );
    },
  );
  it('has no gain on the day of entry, and gains from the newest weighing', () => {
    expect(cebaFigures({ entry_date: '2024-03-11', entry_weight: 200 }, [], now).gain).toBeNull();
    expect(
      cebaFigures({ entry_date: '2024-03-01', entry_weight: 200 }, [{ weight: 222 }], now).gain,
    ).toBeCloseTo(2.2);
    expect(cebaFigures({ entry_date: null, entry_weight: 200 }, [{ weight: 222 }], now)).toEqual({
      days: null,
      weight: 222,
      gain: null,
    });
  });
});

describe('production section', () => {
  const w = (id: string, total: number | null): FichaMilkWeighing => ({
    id,
    date: '2024-03-01',
    total_liters: total,
    am_liters: null,
    pm_liters: null,
  });
  it('averages 10 and 14 L to 12.0 with a peak of 14, the earlier weighing winning a tie', () => {
    const { average, peak } = productionFigures([w('a', 10), w('b', 14), w('c', 14)]);
    expect(average.toFixed(1)).toBe('12.7');
    expect(peak?.id).toBe('b');
    expect(productionFigures([w('a', 10), w('b', 14)]).average.toFixed(1)).toBe('12.0');
    expect(productionFigures([])).toEqual({ average: 0, peak: null });
    expect(productionFigures([w('a', null)]).average).toBe(0);
  });
  it('looks 30 local days back', () => {
    expect(productionWindow(new Date(2024, 2, 1, 0, 30))).toEqual({ from: '2024-01-31', to: '2024-03-01' });
  });
});

describe('genealogy section', () => {
  const m = (id: string, relation: string, depth: number): FichaFamilyMember => ({
    id,
    code: id.toUpperCase(),
    display_name: null,
    relation,
    depth,
  });
  it('shows a father alone, grandparents of depth 2 and every grandchild counted', () => {
    const groups = familyGroups({
      ancestors: [m('f', 'father', 1), m('gm', 'mother', 2)],
      descendants: [m('c', 'child', 1), ...Array.from({ length: 11 }, (_, i) => m(`n${i}`, 'child', 2))],
    });
    expect(groups.mother).toBeNull();
    expect(groups.father?.id).toBe('f');
    expect(groups.grandparents.map((g) => g.id)).toEqual(['gm']);
    expect(groups.calves.map((c) => c.id)).toEqual(['c']);
    expect(groups.grandchildren).toHaveLength(11);
  });
  it('has nothing without a family', () => {
    expect(familyGroups(null)).toEqual({
      mother: null,
      father: null,
      grandparents: [],
      calves: [],
      grandchildren: [],
    });
  });
});

describe('exit metadata', () => {
  it.each([
    ['muerto', '  ', ' ', {}],
    ['vendido', ' Juan ', '', { buyer_name: 'Juan' }],
    ['muerto', 'Rayo', ' de noche ', { reason: 'Rayo', notes: 'de noche' }],
  ] as const)('%s with %j and %j sends %j', (type, text, notes, metadata) => {
    expect(exitMetadata(type, text, notes)).toEqual(metadata);
  });
});
