// @vitest-environment node
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import type { Config } from 'tailwindcss';
import { beforeAll, describe, expect, it } from 'vitest';
import { classTokensOf, pageSourceFiles, pageStyleSheets, unknownStyleClasses } from './styleClasses';

const webDir = fileURLToPath(new URL('..', import.meta.url));
let config: Config;
beforeAll(async () => {
  config = ((await import(pathToFileURL(join(webDir, 'tailwind.config.js')).href)) as { default: Config })
    .default;
});

const OWN_CSS = '.glass-card { color: red } .theme-nothing .nothing-label:hover { color: blue }';

describe('unknown style classes', () => {
  it.each([
    [
      'a colour map outside any className',
      `const TONE = { ok: 'text-success', bad: 'text-danger' };`,
      ['text-success', 'text-danger'],
    ],
    [
      'a token whose colour takes no opacity',
      `<div className="bg-surface-card/60 border-edge/50" />`,
      ['bg-surface-card/60', 'border-edge/50'],
    ],
    [
      'a made-up surface under variants',
      'const c = `md:hover:bg-surface-raised ${x}`;',
      ['md:hover:bg-surface-raised'],
    ],
    [
      'known tokens, variants, opacity and arbitrary values',
      `<p className="text-semantic-success md:hover:bg-accent/10 w-[26px] text-[var(--text-display,inherit)] -mt-1 !p-2" />`,
      [],
    ],
    [
      'the page’s own classes and plain words',
      `<div className="glass-card nothing-label" title="Sin datos por ahora" />`,
      [],
    ],
    ['a word cut by an interpolation', 'const c = `text-${tone} bg-${tone}-500/10`;', []],
    [
      'a style value that reads like a utility',
      `const s = { boxSizing: 'border-box', alignItems: 'flex-end' };`,
      [],
    ],
  ])('%s', async (_name, source, expected) => {
    const found = await unknownStyleClasses(config, classTokensOf('x.tsx', source), [OWN_CSS]);
    expect(found.map((t) => t.token)).toEqual(expected);
  });

  it('the page uses no class that produces no CSS', async () => {
    const files = pageSourceFiles(webDir, config);
    expect(files.length).toBeGreaterThan(300);
    const tokens = files.flatMap((f) => classTokensOf(f, readFileSync(join(webDir, f), 'utf8')));
    const unknown = await unknownStyleClasses(config, tokens, pageStyleSheets(webDir, files));
    expect(unknown.map((t) => `${t.file}:${t.line} ${t.token}`)).toEqual([]);
  });
});
