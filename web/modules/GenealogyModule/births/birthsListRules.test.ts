import { describe, expect, it } from 'vitest';
import type { BirthRecord } from '../services/birthTypes';
import { paginate } from '@/reports/list/paginate';
import { ALL, filterBirths, yearChoices } from './birthsListRules';

const birth = (date: string, sex = 'hembra'): BirthRecord => ({
  id: date + sex,
  date,
  sex,
  child_code: '',
  mother_id: '',
  father_id: '',
  animal_type: 'vacuno',
  condition: 'Sano',
  observation: '',
  birth_date_confidence: 'verified',
});

describe('births list', () => {
  it('offers the years of every birth, newest first, and lists newest first with undated last', () => {
    const births = [birth('2024-12-31'), birth(''), birth('07/03/2025', 'Macho'), birth('01/01/2023')];
    expect(yearChoices(births)).toEqual(['2025', '2024', '2023']);
    expect(filterBirths(births, ALL, ALL).map((b) => b.date)).toEqual([
      '07/03/2025',
      '2024-12-31',
      '01/01/2023',
      '',
    ]);
  });

  it.each([
    ['macho', ALL, ['07/03/2025']],
    ['hembra', ALL, ['2024-12-31', '']],
    [ALL, '2024', ['2024-12-31']],
    ['macho', '2024', []],
  ])('sex %s and year %s keep %j', (sex, year, dates) => {
    const births = [birth('2024-12-31'), birth(''), birth('07/03/2025', 'Macho')];
    expect(filterBirths(births, sex, year).map((b) => b.date)).toEqual(dates);
  });

  it('pages 120 births in three pages of 50', () => {
    const births = Array.from({ length: 120 }, (_, i) =>
      birth(`2024-01-${String((i % 28) + 1).padStart(2, '0')}`),
    );
    const { items, totalPages } = paginate(filterBirths(births, ALL, ALL), 50, 3);
    expect([totalPages, items.length]).toEqual([3, 20]);
  });
});
