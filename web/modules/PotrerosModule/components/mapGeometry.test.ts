import { describe, expect, it } from 'vitest';
import { isPointInPolygon, withAlpha } from './mapGeometry';

describe('withAlpha', () => {
  it.each([
    ['hsl(257, 60%, 55%)', 0.32, 'hsla(257, 60%, 55%, 0.32)'],
    ['#22C55E', 0.32, '#22C55E52'],
    ['#3b82f6', 0, '#3b82f600'],
    ['rgba(1, 2, 3, 0.5)', 0.32, 'rgba(1, 2, 3, 0.5)'],
  ])('%s at %d is %s', (color, a, expected) => {
    expect(withAlpha(color, a)).toBe(expected);
  });
});

describe('isPointInPolygon', () => {
  const ell = [
    { x: 0, y: 0 },
    { x: 10, y: 0 },
    { x: 10, y: 4 },
    { x: 4, y: 4 },
    { x: 4, y: 10 },
    { x: 0, y: 10 },
  ];
  it.each([
    [2, 2, true],
    [8, 2, true],
    [2, 8, true],
    [8, 8, false],
    [-1, 5, false],
    [11, 2, false],
  ])('(%d, %d) inside the L: %s', (x, y, inside) => {
    expect(isPointInPolygon({ x, y }, ell)).toBe(inside);
  });
});
