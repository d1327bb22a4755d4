import { expect, it } from 'vitest';
import type { OutputBundle } from 'rollup';
import { firstScreenChunks, shareFigure } from './bundleSizeReport';

const chunk = (fileName: string, imports: string[], extra = {}) => ({
  type: 'chunk',
  fileName,
  imports,
  isEntry: false,
  facadeModuleId: null,
  code: '',
  ...extra,
});

it('counts the entry with its static imports and the first screen with its own, nothing lazy beyond', () => {
  const bundle = Object.fromEntries(
    [
      chunk('index.js', ['react.js'], { isEntry: true }),
      chunk('react.js', []),
      chunk('LoginScreen.js', ['icons.js'], { facadeModuleId: '/w/access/auth/LoginScreen.tsx' }),
      chunk('icons.js', ['react.js']),
      chunk('MainLayout.js', ['icons.js', 'motion.js'], { facadeModuleId: '/w/shell/app/MainLayout.tsx' }),
      chunk('motion.js', []),
    ].map((c) => [c.fileName, c]),
  ) as unknown as OutputBundle;
  expect([...firstScreenChunks(bundle, ['access/auth/LoginScreen.tsx'])].sort()).toEqual([
    'LoginScreen.js',
    'icons.js',
    'index.js',
    'react.js',
  ]);
});

it('gives the share in the line form scripts/bench collects: the first screen in kB, the share as ratio', () => {
  const line = shareFigure('sign-in screen', 30 * 1024, 120 * 1024);
  // The pattern scripts/bench keeps a benchmark's lines by.
  expect(line).toMatch(/^[^:]+: [-+0-9.,]+ [^ ]+ ratio [-0-9.]+ \(aim [^)]*\)$/);
  expect(line).toBe('sign-in screen scripts, share of all scripts (gzip): 30.0 kB ratio 0.250 (aim < 0.33)');
});
