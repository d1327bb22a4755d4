// A member written otherwise than the row stored it keeps the stored value under `_stored`:
// exactly where their JSON texts differ, however the two are compared.
import { describe, expect, it } from 'vitest';
import { withRest } from './backupDocument';
import { STORED } from './rowRules';

const cases: [member: unknown, stored: unknown][] = [
  ['a', 'a'],
  ['', null],
  [0, null],
  [null, null],
  [null, undefined],
  ['5', 5],
  [5, 5],
  [0, -0],
  [1.5, '1.5'],
  [true, 1],
  [false, false],
  [Number.NaN, null],
  [Number.POSITIVE_INFINITY, null],
  [Number.NaN, Number.NaN],
  [
    [1, { a: null }],
    [1, { a: null }],
  ],
  [
    [1, 2],
    [2, 1],
  ],
  [
    { a: 1, b: 2 },
    { b: 2, a: 1 },
  ],
  [{}, null],
  [undefined, null],
  ['2026-01-01', '2026-01-01T00:00:00'],
];

describe('a member beside its stored value', () => {
  it.each(cases)('%j written for %j is kept as stored exactly when their JSON differs', (member, stored) => {
    const out = withRest({ v: member }, { v: stored });
    const differs = JSON.stringify(member) !== JSON.stringify(stored ?? null);
    if (differs) expect(out[STORED]).toEqual({ v: stored });
    else expect(out).not.toHaveProperty(STORED);
  });
});
