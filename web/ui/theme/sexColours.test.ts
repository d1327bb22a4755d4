// @vitest-environment node
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const css = readFileSync(fileURLToPath(new URL('../../index.css', import.meta.url)), 'utf8');

/** The variables of one theme's first block (a theme may add more blocks further down). */
function themeVariables(selector: string): Record<string, string> {
  const start = css.indexOf(`${selector} {`);
  const block = css.slice(start, css.indexOf('\n}', start));
  return Object.fromEntries([...block.matchAll(/(--[\w-]+):\s*([^;]+);/g)].map((m) => [m[1], m[2].trim()]));
}

const channels = (hex: string) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255);
const linear = (c: number) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
const luminance = (hex: string) => {
  const [r, g, b] = channels(hex).map(linear);
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const contrast = (a: string, b: string) => {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
};
/** CIE 1976 colour difference; above about 25 two colours read as different at a glance. */
function deltaE(a: string, b: string): number {
  const lab = (hex: string) => {
    const [r, g, b2] = channels(hex).map(linear);
    const xyz = [
      (0.4124 * r + 0.3576 * g + 0.1805 * b2) / 0.95047,
      0.2126 * r + 0.7152 * g + 0.0722 * b2,
      (0.0193 * r + 0.1192 * g + 0.9505 * b2) / 1.08883,
    ].map((t) => (t > 0.008856 ? Math.cbrt(t) : 7.787 * t + 16 / 116));
    return [116 * xyz[1] - 16, 500 * (xyz[0] - xyz[1]), 200 * (xyz[1] - xyz[2])];
  };
  const [p, q] = [lab(a), lab(b)];
  return Math.hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

describe.each(['military', 'notion', 'nothing', 'aurora'])('the %s theme', (theme) => {
  const v = themeVariables(`body.theme-${theme}`);
  const male = v['--sex-male'];
  const female = v['--sex-female'];

  it('draws male and female text with the contrast WCAG AA asks of text on its cards', () => {
    expect(contrast(male, v['--bg-card'])).toBeGreaterThanOrEqual(4.5);
    expect(contrast(female, v['--bg-card'])).toBeGreaterThanOrEqual(4.5);
  });

  it('keeps male, female, the error colour and dead grey apart', () => {
    const apart = [
      [male, female],
      [male, v['--danger']],
      [female, v['--danger']],
      [male, v['--text-muted']],
      [female, v['--text-muted']],
    ];
    for (const [a, b] of apart) expect(deltaE(a, b), `${a} against ${b}`).toBeGreaterThan(25);
  });

  it('gives the opacity tokens the same colours', () => {
    const asChannels = (hex: string) =>
      channels(hex)
        .map((c) => Math.round(c * 255))
        .join(' ');
    expect(v['--sex-male-rgb']).toBe(asChannels(male));
    expect(v['--sex-female-rgb']).toBe(asChannels(female));
  });
});
