import { describe, expect, it } from 'vitest';
import { chooseActiveHacienda, isHaciendaContextPending, visibleHaciendas } from './haciendaScopeRules';
import type { Hacienda } from './haciendaTypes';

const farm = (id: string, isDefault = false) => ({ id, is_default: isDefault }) as Hacienda;

describe('farm choice', () => {
  const list = [farm('a'), farm('b', true), farm('c')];

  it.each([
    ['c', { id: 'c', fromStorage: true }],
    ['gone', { id: 'b', fromStorage: false }],
    [null, { id: 'b', fromStorage: false }],
  ])('stored %j gives %j', (stored, expected) => {
    expect(chooseActiveHacienda(list, stored)).toEqual(expected);
  });

  it('takes the first farm when none is the default, and none from an empty list', () => {
    expect(chooseActiveHacienda([farm('x'), farm('y')], null).id).toBe('x');
    expect(chooseActiveHacienda([], 'x').id).toBeNull();
  });

  it('narrows to the unlocked profile, keeping load order; an empty profile list sees all', () => {
    expect(visibleHaciendas(list, true, ['c', 'a']).map((h) => h.id)).toEqual(['a', 'c']);
    expect(visibleHaciendas(list, true, []).map((h) => h.id)).toEqual(['a', 'b', 'c']);
    expect(visibleHaciendas(list, false, ['a']).map((h) => h.id)).toEqual(['a', 'b', 'c']);
  });

  it.each([
    [true, 0, null, true],
    [false, 2, null, true],
    [false, 2, 'a', false],
    [false, 0, null, false],
  ])('pending(loading=%j, visible=%j, active=%j) is %j', (loading, count, active, expected) => {
    expect(isHaciendaContextPending(loading, count, active)).toBe(expected);
  });
});
