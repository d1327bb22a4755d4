import { describe, expect, it } from 'vitest';
import { backupNumber } from './backupNumber';

describe('backupNumber', () => {
  it.each([
    ['missing', undefined, 9, 9],
    ['null', null, 9, 0],
    ['a number', 12.5, 9, 12.5],
    ['true', true, 9, 1],
    ['false', false, 9, 0],
    ['padded exponent text', ' 1e3 ', 9, 1000],
    ['hex text', '0x1F', 9, 31],
    ['octal text', '0o17', 9, 15],
    ['binary text', '0b101', 9, 5],
    ['signed hex text', '-0x1F', 9, 9],
    ['decimal comma', '1,5', 9, 9],
    ['empty text', '', 9, 0],
    ['blank text', '   ', 9, 0],
    ['overflowing text', '1e999', 9, 9],
    ['one-element list', ['7'], 9, 7],
    ['empty list', [], 9, 0],
    ['longer list', [1, 2], 9, 9],
    ['object', {}, 9, 9],
    ['word', 'abc', 9, 9],
  ])('%s', (_name, value, fallback, expected) => {
    expect(backupNumber(value, fallback)).toBe(expected);
  });

  it('defaults to 0', () => {
    expect(backupNumber(undefined)).toBe(0);
    expect(backupNumber('x')).toBe(0);
  });
});
