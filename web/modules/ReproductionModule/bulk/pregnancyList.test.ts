import { describe, expect, it } from 'vitest';
import { parseGestationMonths, parsePregnancyList } from './pregnancyList';

describe('pasted notebook lines', () => {
  it.each([
    ['096328 5M', '096328', false, '5'],
    ['268118 VN', '268118', true, ''],
    ['096312 6.5M', '096312', false, '6.5'],
    ['096313 6,5M', '096313', false, '6'],
    ['A-7 vacía', 'A-7', true, ''],
    ['B/12\tnegativa', 'B/12', true, ''],
    ['C9 v n', 'C9', true, ''],
    ['=cmd;7M', '=cmd', false, '7'],
    ['D1', 'D1', false, ''],
    ['E2 vino 4M', 'E2', false, '4'],
  ])('%j gives %s, empty %s, months %j', (line, identifier, empty, months) => {
    const [row] = parsePregnancyList(line, 'vacuno');
    expect({ ...row, key: undefined }).toEqual({
      key: undefined,
      identifier,
      animal_type: 'vacuno',
      empty,
      months,
      sire: '',
      notes: '',
    });
  });

  it('drops blank lines and lines of separators only, keeping the order of the rest', () => {
    const rows = parsePregnancyList('\n 096328 5M \n ,;, \n\t\n268118 VN\r\n096312 6.5M', 'bufalo');
    expect(rows.map((r) => [r.identifier, r.empty, r.months, r.animal_type])).toEqual([
      ['096328', false, '5', 'bufalo'],
      ['268118', true, '', 'bufalo'],
      ['096312', false, '6.5', 'bufalo'],
    ]);
    expect(parsePregnancyList(' \n ,; \n', 'bufalo')).toEqual([]);
  });

  it('reads 10,000 lines', () => {
    const text = Array.from({ length: 10_000 }, (_, i) => `${i} ${(i % 12) + 1}M`).join('\n');
    const rows = parsePregnancyList(text, 'bufalo');
    expect(rows).toHaveLength(10_000);
    expect(rows[9_999]).toMatchObject({ identifier: '9999', months: '4' });
  });
});

describe('typed months', () => {
  it.each([
    ['5M', 5],
    ['6,5', 6.5],
    [' 6.5 ', 6.5],
    ['12', 12],
    ['0', null],
    ['13', null],
    ['abc', null],
    ['', null],
  ])('%j gives %s', (text, months) => {
    expect(parseGestationMonths(text)).toBe(months);
  });
});
