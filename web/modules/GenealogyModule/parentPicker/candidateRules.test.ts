import { describe, expect, it } from 'vitest';
import {
  candidateCode,
  candidateIdentifiers,
  candidateLabel,
  comboboxEntries,
  isTempCode,
  mothersOn,
  type AnimalCandidate,
} from './candidateRules';

const animal = (fields: Partial<AnimalCandidate>): AnimalCandidate => ({
  id: fields.code ?? 'x',
  code: '',
  display_name: null,
  chip_code: null,
  practical_code: null,
  sex: 'hembra',
  animal_type: 'vacuno',
  origin: null,
  ...fields,
});

describe('candidate rules', () => {
  it.each([
    [{ code: ' V-1 ' }, 'V-1', 'V-1'],
    [{ code: 'TEMP-0042', practical_code: 'P-7' }, 'P-7', 'P-7'],
    [{ code: ' temp-0042', chip_code: ' 985 ' }, '985', '985'],
    [{ code: 'TEMP-0042' }, 'TEMP-0042', 'TEMP-0042'],
    [{ code: 'V-1', display_name: 'Lola' }, 'V-1', 'V-1 · Lola'],
  ])('%j is coded %s and labelled %s', (fields, code, label) => {
    expect(candidateCode(animal(fields))).toBe(code);
    expect(candidateLabel(animal(fields))).toBe(label);
  });

  it.each([
    ['TEMP-1', true],
    [' temp-9 ', true],
    ['TEMPO', false],
    ['', false],
  ])('isTempCode(%j) is %s', (code, expected) => {
    expect(isTempCode(code)).toBe(expected);
  });

  it.each([
    [{ chip_code: '985', practical_code: 'P-7' }, 'chip 985 · P-7'],
    [{ practical_code: 'P-7' }, 'P-7'],
    [{}, null],
  ])('identifiers of %j are %j', (fields, expected) => {
    expect(candidateIdentifiers(animal({ code: 'V', ...fields }))).toBe(expected);
  });
});

describe('picker entries', () => {
  const herd = [
    animal({ code: '120' }),
    animal({ code: 'B-1', display_name: 'Lola 12' }),
    animal({ code: '1200' }),
    animal({ code: 'X-12' }),
    animal({ code: 'C-1', chip_code: 'ABC' }),
  ];
  const codes = (list: AnimalCandidate[]) => list.map((c) => c.code);

  it.each([
    ['12', true, ['120', 'B-1', '1200', 'X-12'], true],
    ['  ', true, [], false],
    ['vaca nueva', true, [], true],
    ['abc', true, ['C-1'], false],
    ['x-12', true, ['X-12'], false],
    ['vaca nueva', false, [], false],
  ])('typing %j (create %s) offers %j, create entry %s', (text, canCreate, expected, offerCreate) => {
    const entries = comboboxEntries(herd, text, canCreate);
    expect(codes(entries.matches)).toEqual(expected);
    expect(entries.offerCreate).toBe(offerCreate);
  });

  it('shows eight matches at most, yet an exact code beyond them hides the create entry', () => {
    const many = Array.from({ length: 12 }, (_, i) => animal({ code: `V-${i}` }));
    const entries = comboboxEntries(many, 'v-11', true);
    expect(entries.matches).toHaveLength(1);
    const wide = comboboxEntries(many, 'V-1', true);
    expect(codes(wide.matches)).toEqual(['V-1', 'V-10', 'V-11']);
    expect(comboboxEntries([...many.slice(0, 9), animal({ code: 'Y' })], 'y', true).offerCreate).toBe(false);
    const all = comboboxEntries(many, 'v', true);
    expect(all.matches).toHaveLength(8);
    expect(comboboxEntries(many, 'V-9'.toLowerCase(), true).offerCreate).toBe(false);
  });
});

describe('the mothers a calving may have', () => {
  const females = [
    animal({ code: 'VIEJA', birth_date: '2019-05-01' }),
    animal({ code: 'JOVEN', birth_date: '2026-04-01' }),
    animal({ code: 'SIN-FECHA' }),
  ];
  it.each([
    ['2026-03-10', ['VIEJA', 'SIN-FECHA']],
    ['2026-04-01', ['VIEJA', 'SIN-FECHA']],
    ['2026-04-02', ['VIEJA', 'JOVEN', 'SIN-FECHA']],
    ['', ['VIEJA', 'JOVEN', 'SIN-FECHA']],
  ])('on %j offers %j', (date, codes) => {
    expect(mothersOn(females, date).map((f) => f.code)).toEqual(codes);
  });
});
