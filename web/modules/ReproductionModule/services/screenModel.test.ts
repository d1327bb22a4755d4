import { describe, expect, it } from 'vitest';
import { counted, pregnantRow, undiagnosedRow, type RowInputs } from './screenModel';
import { toReproductionDashboardItem } from './reproductionMappers';
import type { PregnancyRecord } from './palpationService';
import type { ReproductionAnimal } from './reproductionTypes';

const cow: ReproductionAnimal = {
  id: 'a',
  code: 'V-1',
  display_name: null,
  animal_type: 'vacuno',
  sex: 'hembra',
  status: 'activo',
  birth_date: null,
  species: 'vacuno',
};
const inputs = (fields: Partial<RowInputs>): RowInputs => ({
  openCycles: new Map(),
  pregnancies: new Map(),
  palpations: new Map(),
  today: '2026-06-15',
  ...fields,
});
const pregnancyDue = (date: string) =>
  new Map([
    ['a', { mother_animal_id: 'a', expected_calving_date: date, sire_label: 'Brujo' } as PregnancyRecord],
  ]);

describe('pregnantRow', () => {
  it.each([
    ['2026-06-12', '3d atrasada · Toro Brujo', 'Próx. parto'],
    ['2026-06-29', 'en 14d · Toro Brujo', 'Próx. parto'],
    ['2026-06-30', 'en 15d · Toro Brujo', 'Preñada'],
  ])('calving on %s', (date, ending, badge) => {
    const row = pregnantRow(cow, inputs({ pregnancies: pregnancyDue(date) }));
    expect(row.detail.endsWith(ending)).toBe(true);
    expect(row.badge).toBe(badge);
  });

  it('builds the detail from a pregnant palpation, counting months', () => {
    const palpation = (months: number) =>
      new Map([
        ['a', { animal_id: 'a', result: 'prenada', palpation_date: '2026-06-01', gestation_months: months }],
      ]);
    expect(pregnantRow(cow, inputs({ palpations: palpation(1) })).detail).toMatch(/^Preñada · 1 mes · /);
    expect(pregnantRow(cow, inputs({ palpations: palpation(6.5) })).detail).toMatch(
      /^Preñada · 6.5 meses · /,
    );
  });
});

it('shows an undiagnosed female in a cycle with the status label', () => {
  const cycle = toReproductionDashboardItem({ id: 'c', mother_animal_id: 'a', cycle_status: 'servida' });
  expect(undiagnosedRow(cow, inputs({ openCycles: new Map([['a', cycle]]) }))).toMatchObject({
    detail: 'En ciclo · Servida',
    badge: 'En ciclo',
  });
  expect(undiagnosedRow(cow, inputs({})).detail).toBe('Sin diagnóstico');
});

it('counts nouns in the singular only for exactly one', () => {
  expect([
    counted(1, 'ciclo', 'ciclos'),
    counted(0, 'ciclo', 'ciclos'),
    counted(2, 'ciclo', 'ciclos'),
  ]).toEqual(['1 ciclo', '0 ciclos', '2 ciclos']);
});
