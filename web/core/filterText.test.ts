import { describe, expect, it } from 'vitest';
import { containsCondition, equalsIgnoringCaseCondition } from './filterText';

describe('filter conditions for typed text', () => {
  it.each([
    ['a1', 'code.ilike."%a1%"'],
    ['50%', 'code.ilike."%50\\\\%%"'],
    ['a_b', 'code.ilike."%a\\\\_b%"'],
    ['x,y)', 'code.ilike."%x,y)%"'],
    ['say "hi"', 'code.ilike."%say \\"hi\\"%"'],
    ['back\\slash', 'code.ilike."%back\\\\\\\\slash%"'],
    ['a*b', 'code.ilike."%a_b%"'],
  ])('quotes and escapes %j', (needle, expected) => {
    expect(containsCondition('code', needle)).toBe(expected);
  });

  it('compares whole values without wildcards', () => {
    expect(equalsIgnoringCaseCondition('chip_code', '9_1')).toBe('chip_code.ilike."9\\\\_1"');
  });
});
