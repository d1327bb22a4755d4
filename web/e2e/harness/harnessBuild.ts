import { existsSync } from 'node:fs';
import { readdir, symlink } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { build, type Plugin } from 'vite';
import { pageAlias } from '../../build/pageAlias';

const webDir = fileURLToPath(new URL('../..', import.meta.url));
const e2eDir = fileURLToPath(new URL('..', import.meta.url));

// The cloud's address and key differ for each page served, so a harness page reads its settings
// from this script at run time and one build of each harness serves every test file of a run.
export const SETTINGS_PATH = '/harness-deployment.js';
export const SETTINGS_GLOBAL = '__CORRALIX_HARNESS_DEPLOYMENT__';

/**
 * Builds every harness page of the flows (`e2e/*-harness/`, the benchmarks' own left out) into
 * `outDir` in one go, so the modules they share are built once: each harness's page lands in
 * `outDir/<harness>/`, which also reaches the shared `assets/` folder as its own.
 */
export async function buildAllHarnesses(outDir: string): Promise<void> {
  const names = (await readdir(e2eDir)).filter(
    (name) =>
      name.endsWith('-harness') &&
      !name.endsWith('-bench-harness') &&
      existsSync(join(e2eDir, name, 'index.html')),
  );
  const pages = names.map((name) => join(e2eDir, name, 'index.html'));
  await buildHarnesses(e2eDir, pages, outDir);
  for (const name of names) await symlink('../assets', join(outDir, name, 'assets'));
}

export async function buildHarnesses(root: string, pages: string[], outDir: string) {
  // The test runner sets NODE_ENV=test, which Vite and React would honour with their development
  // builds; the page under test is the production one.
  const runnerNodeEnv = process.env.NODE_ENV;
  process.env.NODE_ENV = 'production';
  try {
    await build({
      root,
      base: './',
      configFile: false,
      logLevel: 'error',
      mode: 'production',
      plugins: [react(), settingsScriptTag()],
      resolve: { alias: pageAlias },
      worker: { format: 'es' },
      // The page's own style sheet and theme colours, so screenshots look like the application.
      css: { postcss: webDir },
      define: { __CORRALIX_DEPLOYMENT__: `globalThis.${SETTINGS_GLOBAL}` },
      build: { outDir, emptyOutDir: true, rollupOptions: { input: pages } },
    });
  } finally {
    if (runnerNodeEnv === undefined) delete process.env.NODE_ENV;
    else process.env.NODE_ENV = runnerNodeEnv;
  }
}

/** Loads the settings script before the page's modules, which read the settings as they load. */
function settingsScriptTag(): Plugin {
  return {
    name: 'harness-settings-script',
    transformIndexHtml: {
      order: 'post',
      handler: () => [{ tag: 'script', attrs: { src: SETTINGS_PATH }, injectTo: 'head-prepend' }],
    },
  };
}
