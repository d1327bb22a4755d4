import { describe, expect, it } from 'vitest';
import { contrastRatio, readableShade } from './contrast';

describe('contrastRatio', () => {
  it.each([
    ['#000000', '#ffffff', 21],
    ['#ffffff', '#ffffff', 1],
    ['#777777', '#ffffff', 4.48],
    ['#fff', '#767676', 4.54],
  ])('%s against %s is %s:1, either way round', (a, b, ratio) => {
    expect(contrastRatio(a, b)).toBeCloseTo(ratio, 2);
    expect(contrastRatio(b, a)).toBeCloseTo(ratio, 2);
  });
});

describe('readableShade', () => {
  it.each([
    // a colour that already reads stays as it is
    ['#eaeaea', '#1a1c1f', 4.5],
    // the danger red on a dark card turns lighter, the yellow on a light bar darker
    ['#8b2e2e', '#1a1c1f', 4.5],
    ['#eab308', '#eceae3', 4.5],
    ['#5c6166', '#25272b', 3],
  ])('%s on %s reaches %s:1 with the nearest shade of its hue', (colour, ground, floor) => {
    const shade = readableShade(colour, ground, floor);
    expect(contrastRatio(shade, ground)).toBeGreaterThanOrEqual(floor);
    if (contrastRatio(colour, ground) >= floor) expect(shade).toBe(colour);
    else {
      // nearest: a step back towards the colour no longer reaches the floor
      const back = (h: string, c: string) =>
        '#' +
        [1, 3, 5]
          .map((i) => {
            const [x, y] = [h, c].map((v) => parseInt(v.slice(i, i + 2), 16));
            return Math.round(x + (y - x) * 0.05)
              .toString(16)
              .padStart(2, '0');
          })
          .join('');
      expect(contrastRatio(back(shade, colour), ground)).toBeLessThan(contrastRatio(shade, ground));
      expect(contrastRatio(back(shade, colour), ground)).toBeLessThan(floor + 0.3);
      // same hue: the strongest channel stays the strongest
      const channels = (h: string) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));
      const top = (h: string) => channels(h).indexOf(Math.max(...channels(h)));
      expect(top(shade)).toBe(top(colour));
    }
  });
});
