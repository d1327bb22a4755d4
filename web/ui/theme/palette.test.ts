import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { contrastRatio, LARGE_TEXT_FLOOR, TEXT_FLOOR } from './contrast';
import { NAVIGATION_BACKGROUND } from './themeSurfaces';
import { applyRootVariables } from './themeSelection';
import { THEME_NAMES } from './themes';

const css = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../index.css'), 'utf8');

/** The variables of one theme's first block (a theme may add more blocks further down). */
function themeVariables(selector: string): Record<string, string> {
  const start = css.indexOf(`${selector} {`);
  const block = css.slice(start, css.indexOf('\n}', start));
  return Object.fromEntries([...block.matchAll(/(--[\w-]+):\s*([^;]+);/g)].map((m) => [m[1], m[2].trim()]));
}

/** `colour` at `share` over `ground`, as a tinted badge or row draws it. */
const tint = (colour: string, ground: string, share: number) =>
  '#' +
  [1, 3, 5]
    .map((i) => {
      const [c, g] = [colour, ground].map((h) => parseInt(h.slice(i, i + 2), 16));
      return Math.round(c * share + g * (1 - share))
        .toString(16)
        .padStart(2, '0');
    })
    .join('');

const SURFACES = ['--bg-main', '--bg-sidebar', '--bg-card', '--bg-card-hover', '--bg-input'];
const SEMANTIC = ['accent', 'success', 'warning', 'danger', 'purple'];

describe.each(THEME_NAMES)('the %s theme', (theme) => {
  const v = themeVariables(`body.theme-${theme}`);

  it.each(SURFACES)('makes its text readable on %s', (surface) => {
    const ground = v[surface];
    expect(contrastRatio(v['--text-main'], ground)).toBeGreaterThanOrEqual(TEXT_FLOOR);
    expect(contrastRatio(v['--text-dim'], ground)).toBeGreaterThanOrEqual(TEXT_FLOOR);
    expect(contrastRatio(v['--text-muted'], ground)).toBeGreaterThanOrEqual(LARGE_TEXT_FLOOR);
    for (const name of SEMANTIC) {
      const ink = v[`--${name}-text`];
      expect(contrastRatio(ink, ground), `${name} on ${surface}`).toBeGreaterThanOrEqual(TEXT_FLOOR);
    }
  });

  it('makes a semantic colour readable on its own tint, as a badge draws it', () => {
    for (const name of SEMANTIC) {
      const badge = tint(v[`--${name}`], v['--bg-card'], 0.25);
      expect(contrastRatio(v[`--${name}-text`], badge), name).toBeGreaterThanOrEqual(TEXT_FLOOR);
    }
  });

  it('makes the words on a filled button readable', () => {
    for (const name of ['accent', 'success', 'danger'])
      expect(contrastRatio('#ffffff', v[`--${name}`]), name).toBeGreaterThanOrEqual(TEXT_FLOOR);
    expect(contrastRatio(v['--on-warning'], v['--warning'])).toBeGreaterThanOrEqual(TEXT_FLOOR);
  });

  it('gives every opacity token the same colour as its variable', () => {
    const pairs = Object.keys(v).filter((k) => k.endsWith('-rgb') && v[k.slice(0, -4)]?.startsWith('#'));
    expect(pairs.length).toBeGreaterThan(15);
    for (const key of pairs) {
      const hex = v[key.slice(0, -4)];
      const channels = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(' ');
      expect(v[key], key).toBe(channels);
    }
  });

  it('knows the navigation background that code picks colours against', () => {
    expect(NAVIGATION_BACKGROUND[theme]).toBe(v['--bg-sidebar']);
  });
});

it('sets the same Paper White palette inline on the root as its class does', () => {
  applyRootVariables('notion');
  const v = themeVariables('body.theme-notion');
  const inline = document.documentElement.style;
  const colours = [...inline].filter((k) => inline.getPropertyValue(k).startsWith('#'));
  expect(colours.length).toBeGreaterThan(15);
  for (const key of colours) expect(inline.getPropertyValue(key), key).toBe(v[key]);
  applyRootVariables('military');
});
