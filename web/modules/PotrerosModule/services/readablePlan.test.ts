import { describe, expect, it } from 'vitest';
import { readablePlan } from './readablePlan';

const bounds = { minX: 0, minY: 0, maxX: 10, maxY: 5 };

describe('a stored plan the map can draw', () => {
  it.each([
    ['no plan', null, undefined],
    ['a plan without bounds', { entities: [], layers: [] }, 'unreadable'],
    ['bounds missing a side', { entities: [], bounds: { minX: 0, minY: 0, maxX: 1 } }, 'unreadable'],
    ['bounds as text', { entities: [], bounds: { ...bounds, maxX: '10' } }, 'unreadable'],
    ['no entities', { bounds }, 'unreadable'],
    ['a list', [], 'unreadable'],
    ['text', 'plano', 'unreadable'],
  ])('%s', (_name, stored, expected) => {
    expect(readablePlan(stored)).toBe(expected);
  });

  it('keeps a whole plan, without its entries that are not entities and layers that are not names', () => {
    const line = { type: 'LINE', layer: '0' };
    expect(readablePlan({ entities: [line, null, 3], layers: ['0', 7], bounds })).toEqual({
      entities: [line],
      layers: ['0'],
      bounds,
    });
    expect(readablePlan({ entities: [], bounds })).toEqual({ entities: [], layers: [], bounds });
  });
});
