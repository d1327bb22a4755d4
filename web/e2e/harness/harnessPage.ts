import { mkdtemp, rename, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { build, type Plugin } from 'vite';
import { inject } from 'vitest';
import { readDeploymentSettings } from '../../deployment';
import { pageAlias } from '../../build/pageAlias';
import { startThrowawayCloud, type RunningCloud } from './cloud';
import { serveStatic } from './staticServer';

const webDir = fileURLToPath(new URL('../..', import.meta.url));

// The cloud's address and key differ for each page served, so a harness page reads its settings
// from this script at run time and one build of each harness serves every test file of a run.
const SETTINGS_PATH = '/harness-deployment.js';
const SETTINGS_GLOBAL = '__CORRALIX_HARNESS_DEPLOYMENT__';

export interface HarnessPage<Cloud extends RunningCloud | null> {
  origin: string;
  cloud: Cloud;
  close: () => Promise<void>;
}

/**
 * Serves the small test page in `harnessRoot` (its index.html and main.tsx), built once per run,
 * on 127.0.0.1, against its own throwaway cloud or none. Null when the cloud cannot be started.
 */
export async function serveHarnessPage(
  harnessRoot: string,
  withCloud: true,
  cloudArgs?: string[],
): Promise<HarnessPage<RunningCloud> | null>;
export async function serveHarnessPage(harnessRoot: string, withCloud: false): Promise<HarnessPage<null>>;
export async function serveHarnessPage(
  harnessRoot: string,
  withCloud: boolean,
  cloudArgs: string[] = [],
): Promise<HarnessPage<RunningCloud | null> | null> {
  const built = await builtHarness(harnessRoot);
  let settingsScript = '';
  const server = await serveStatic(built.dir, (path) =>
    path === SETTINGS_PATH ? settingsScript : undefined,
  );
  const cloud = withCloud ? await startThrowawayCloud(server.origin, cloudArgs) : null;
  const close = async () => {
    await cloud?.stop();
    await server.close();
    await built.release();
  };
  if (withCloud && !cloud) {
    await close();
    return null;
  }
  const settings = readDeploymentSettings({
    CORRALIX_CLOUD_URL: cloud?.url ?? 'http://127.0.0.1:9',
    CORRALIX_CLOUD_PUBLIC_KEY: cloud?.key ?? 'none',
  });
  settingsScript = `globalThis.${SETTINGS_GLOBAL} = ${JSON.stringify(settings)};\n`;
  return { origin: server.origin, cloud, close };
}

interface BuiltHarness {
  dir: string;
  release: () => Promise<void>;
}

/**
 * The harness's build: the run's shared one (made by the first test file that asks), or, where
 * the run keeps no shared folder, a build of its own that `release` removes.
 */
async function builtHarness(harnessRoot: string): Promise<BuiltHarness> {
  const shared = inject('harnessBuilds') as string | undefined;
  if (!shared) {
    const dir = await mkdtemp(join(tmpdir(), 'corralix-harness-'));
    await buildHarness(harnessRoot, dir);
    return { dir, release: () => rm(dir, { recursive: true, force: true }) };
  }
  const dir = join(shared, relative(webDir, harnessRoot).split(sep).filter(Boolean).join('_'));
  const keep = { dir, release: async () => {} };
  if (await stat(join(dir, 'index.html')).catch(() => null)) return keep;
  // Built aside and moved in whole, so no file ever serves a half-written build.
  const building = await mkdtemp(join(shared, '.building-'));
  try {
    await buildHarness(harnessRoot, building);
    await rename(building, dir).catch(() => undefined);
  } finally {
    await rm(building, { recursive: true, force: true });
  }
  return keep;
}

async function buildHarness(harnessRoot: string, outDir: string) {
  // The test runner sets NODE_ENV=test, which Vite and React would honour with their development
  // builds; the page under test is the production one.
  const runnerNodeEnv = process.env.NODE_ENV;
  process.env.NODE_ENV = 'production';
  try {
    await build({
      root: harnessRoot,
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
      build: { outDir, emptyOutDir: true },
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
