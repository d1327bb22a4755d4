import { afterAll, describe, expect, it } from 'vitest';
import {
  consumeNavHint,
  filterPlanTreatments,
  getPlanStatus,
  INITIAL_PLAN_FILTERS,
  intervalChoices,
  nextPlanDate,
  planHeaderStats,
  planUrgencyLevel,
  reapplyIntervalText,
  sortPlan,
  type PlanFilters,
} from './planRules';
import type { PlanTreatment } from './planTypes';

const originalTz = process.env.TZ;
afterAll(() => {
  process.env.TZ = originalTz;
});

const pad2 = (n: number) => String(n).padStart(2, '0');
/** dd/mm/yyyy of the local date `offset` days from `now`. */
function dayFrom(now: Date, offset: number): string {
  const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() + offset);
  return `${pad2(d.getDate())}/${pad2(d.getMonth() + 1)}/${d.getFullYear()}`;
}

const entry = (fields: Partial<PlanTreatment>): PlanTreatment => ({
  id: 'x',
  fecha_aplicacion: '01/01/2025',
  cantidad: 1,
  lote: 'Mautas',
  tipo: 'Vacuna',
  medicamento: 'Aftosa',
  dias_reaplicacion: 90,
  fecha_proxima: '',
  validacion: false,
  animal_id: null,
  animal_code: null,
  diagnostico: null,
  descripcion: null,
  ...fields,
});

describe.each(['America/Caracas', 'UTC'])('the health plan in %s', (zone) => {
  // 21:30 local: in Caracas the UTC date is already the next day.
  const now = () => {
    process.env.TZ = zone;
    return new Date(2025, 2, 10, 21, 30);
  };

  it.each([
    ['28/02/2025', 3, '03/03/2025'],
    ['31/12/2024', 1, '01/01/2025'],
    ['2025-03-05', 360, '28/02/2026'],
    ['05/03/2025', 0, '05/03/2025'],
  ])('%s plus %i days is %s', (applied, days, expected) => {
    now();
    expect(nextPlanDate(applied, days)).toBe(expected);
  });

  it('a 12-month vaccine is 360 days', () => {
    now();
    expect(intervalChoices('Vacuna').map((c) => [c.days, c.label])).toEqual([
      [90, '3 Meses (90 días)'],
      [180, '6 Meses (180 días)'],
      [270, '9 Meses (270 días)'],
      [360, '12 Meses (360 días)'],
    ]);
    expect(intervalChoices('Vitaminas')[3]).toEqual({ days: 45, label: '45 Días' });
  });

  it.each([
    [-1, false, 'Vencido', 'danger'],
    [0, false, 'Proximo', 'warning-glow'],
    [3, false, 'Proximo', 'warning'],
    [4, false, 'Proximo', 'accent'],
    [7, false, 'Proximo', 'accent'],
    [8, false, 'Pendiente', 'neutral'],
    [-30, true, 'Aplicado', 'success'],
  ])('next date %i days away, applied %s: %s with a %s dot', (offset, applied, label, dot) => {
    const at = now();
    const e = entry({ fecha_proxima: dayFrom(at, offset), validacion: applied });
    expect(getPlanStatus(e, at).label).toBe(label);
    expect(planUrgencyLevel(e, at)).toBe(dot);
  });

  it('an entry without a next date is overdue and sorts first, ties keep their order', () => {
    const at = now();
    const list = [
      entry({ id: 'b', fecha_proxima: dayFrom(at, 2) }),
      entry({ id: 'a1', fecha_proxima: dayFrom(at, 1) }),
      entry({ id: 'none' }),
      entry({ id: 'a2', fecha_proxima: dayFrom(at, 1) }),
    ];
    expect(getPlanStatus(list[2], at).label).toBe('Vencido');
    expect(sortPlan(list).map((e) => e.id)).toEqual(['none', 'a1', 'a2', 'b']);
  });

  const list = (at: Date) => [
    entry({ id: 'yesterday', fecha_proxima: dayFrom(at, -1) }),
    entry({ id: 'today', fecha_proxima: dayFrom(at, 0), lote: 'Secas' }),
    entry({ id: 'week', fecha_proxima: dayFrom(at, 7), tipo: 'Vitaminas' }),
    entry({ id: 'later', fecha_proxima: dayFrom(at, 8) }),
    entry({ id: 'done', fecha_proxima: dayFrom(at, -5), validacion: true }),
    entry({ id: 'none' }),
  ];
  const iso = (display: string) => display.split('/').reverse().join('-');

  it.each<[string, Partial<PlanFilters>, string[]]>([
    ['Todo', {}, ['yesterday', 'today', 'week', 'later', 'done', 'none']],
    ['Pendientes', { filterStatus: 'Pendientes' }, ['yesterday', 'today', 'week', 'later', 'none']],
    ['Próx. 7d', { filterStatus: 'Próx. 7d' }, ['today', 'week']],
    ['Vencidos', { filterStatus: 'Vencidos' }, ['yesterday', 'none']],
    ['Aplicados', { filterStatus: 'Aplicados' }, ['done']],
    ['lot', { filterLote: 'Secas' }, ['today']],
    ['type', { filterTipo: 'Vitaminas' }, ['week']],
  ])('filter %s', (_name, filters, ids) => {
    const at = now();
    const kept = filterPlanTreatments(list(at), { ...INITIAL_PLAN_FILTERS, ...filters }, at);
    expect(kept.map((e) => e.id)).toEqual(ids);
  });

  it('Desde = Hasta keeps exactly that day', () => {
    const at = now();
    const day = iso(dayFrom(at, 7));
    const kept = filterPlanTreatments(list(at), { ...INITIAL_PLAN_FILTERS, dateFrom: day, dateTo: day }, at);
    expect(kept.map((e) => e.id)).toEqual(['week']);
  });

  it('header: ten entries, three applied, two overdue give 10, 7, 2', () => {
    const at = now();
    const ten = [
      ...[1, 2, 3].map((n) => entry({ id: `a${n}`, validacion: true, fecha_proxima: dayFrom(at, -9) })),
      ...[1, 2].map((n) => entry({ id: `o${n}`, fecha_proxima: dayFrom(at, -n) })),
      ...[0, 1, 5, 9, 40].map((n) => entry({ id: `p${n}`, fecha_proxima: dayFrom(at, n) })),
    ];
    expect(planHeaderStats(ten, at)).toEqual({ total: 10, pending: 7, overdue: 2 });
  });
});

it.each([
  [365, '1 vez al año'],
  [30, 'mensual'],
  [90, 'cada 3 meses'],
  [45, 'cada 45 días'],
  [360, 'cada 360 días'],
])('interval of %i days reads %s', (days, text) => {
  expect(reapplyIntervalText(days)).toBe(text);
});

describe('the dashboard hint', () => {
  const written = Date.UTC(2025, 2, 10, 12);
  it.each<[string, string, string | null]>([
    ['59 s old', JSON.stringify({ filterStatus: 'Vencidos', setAt: written - 59_000 }), 'Vencidos'],
    ['61 s old', JSON.stringify({ filterStatus: 'Vencidos', setAt: written - 61_000 }), null],
    ['without setAt', JSON.stringify({ filterStatus: 'Vencidos' }), null],
    ['not JSON', 'Vencidos{', null],
  ])('%s', (_name, raw, expected) => {
    sessionStorage.setItem('health-nav-hint', raw);
    expect(consumeNavHint(sessionStorage, written)).toBe(expected);
    expect(sessionStorage.getItem('health-nav-hint')).toBeNull();
    expect(consumeNavHint(sessionStorage, written)).toBeNull();
  });
});
