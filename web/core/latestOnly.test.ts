import { describe, expect, it } from 'vitest';
import { latestOnly } from './latestOnly';

describe('only the newest request may answer', () => {
  it.each([
    ['one request', ['begin a'], { a: true }],
    ['a newer request makes the older stale', ['begin a', 'begin b'], { a: false, b: true }],
    ['dropping makes every request stale', ['begin a', 'begin b', 'drop'], { a: false, b: false }],
    ['a request begun after a drop is newest', ['begin a', 'drop', 'begin b'], { a: false, b: true }],
  ])('%s', (_, steps, expected) => {
    const latest = latestOnly();
    const checks: Record<string, () => boolean> = {};
    for (const step of steps) {
      const [verb, name] = step.split(' ');
      if (verb === 'begin') checks[name!] = latest.begin();
      else latest.drop();
    }
    const seen = Object.fromEntries(Object.entries(checks).map(([name, check]) => [name, check()]));
    expect(seen).toEqual(expected);
  });
});
