import { describe, expect, it } from 'vitest';
import type { BirthRecord } from '@/modules/GenealogyModule';
import { ALL, filterBirths, formatBirthAge, weaningLabel } from './birthsTabRules';

const birth = (fields: Partial<BirthRecord>): BirthRecord => ({
  id: 'b',
  date: '10/01/2024',
  sex: 'hembra',
  child_code: '',
  mother_id: '',
  father_id: '',
  animal_type: 'vacuno',
  condition: 'Sano',
  observation: '',
  birth_date_confidence: 'verified',
  ...fields,
});

describe('formatBirthAge', () => {
  it.each([
    ['10/01/2024', 'verified', new Date(2024, 2, 15, 9), '2m 5d'],
    ['15/03/2024', 'verified', new Date(2024, 2, 15, 23, 59), '0m 0d'],
    ['31/01/2023', 'verified', new Date(2023, 2, 2, 12), '1m 0d'],
    ['20/01/2024', 'verified', new Date(2024, 2, 15), '1m 24d'],
    ['10/01/2024', 'estimated', new Date(2024, 2, 15), 'No confiable'],
    ['10/01/2024', '', new Date(2024, 2, 15), 'No confiable'],
    ['', 'verified', new Date(2024, 2, 15), 'No confiable'],
  ])('a birth of %s (%s) is %s old', (date, confidence, now, age) => {
    expect(formatBirthAge(birth({ date, birth_date_confidence: confidence }), now)).toBe(age);
  });
});

describe('filterBirths', () => {
  const births = [
    birth({ id: 'old-buf', date: '01/01/2023', animal_type: 'bufalo', sex: 'macho' }),
    birth({ id: 'blank', date: '05/02/2024', animal_type: '', sex: 'HEMBRA', condition: 'Muerto' }),
    birth({ id: 'same-day', date: '05/02/2024', animal_type: 'Búfalo', sex: 'hembra' }),
  ];
  it.each([
    [{ species: ALL, sex: ALL, condition: ALL }, ['blank', 'same-day', 'old-buf']],
    [{ species: 'Bufalo', sex: ALL, condition: ALL }, ['same-day', 'old-buf']],
    [{ species: 'Vacuno', sex: ALL, condition: ALL }, ['blank']],
    [{ species: ALL, sex: 'Hembra', condition: ALL }, ['blank', 'same-day']],
    [{ species: ALL, sex: ALL, condition: 'Muerto' }, ['blank']],
    [{ species: 'Vacuno', sex: 'Macho', condition: ALL }, []],
  ])('%j keeps %j', (filters, ids) => {
    expect(filterBirths(births, filters).map((b) => b.id)).toEqual(ids);
  });
});

describe('weaningLabel', () => {
  it.each([
    [undefined, ['Pendiente', 'warning']],
    ['due', ['Por revisar', 'accent']],
    ['overdue', ['Vencido', 'danger']],
    ['completed', ['Destetado', 'success']],
    ['ineligible', ['No aplica', 'muted']],
    ['raro', ['Pendiente', 'muted']],
  ])('%s reads %j', (status, label) => {
    expect(weaningLabel(status)).toEqual(label);
  });
});
