import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { build } from 'vite';
import { readDeploymentSettings } from '../../deployment';
import { pageAlias } from '../../build/pageAlias';
import { startThrowawayCloud, type RunningCloud } from './cloud';
import { serveStatic } from './staticServer';

const webDir = fileURLToPath(new URL('../..', import.meta.url));

export interface HarnessPage<Cloud extends RunningCloud | null> {
  origin: string;
  cloud: Cloud;
  close: () => Promise<void>;
}

/**
 * Builds the small test page in `harnessRoot` (its index.html and main.tsx) and serves it on
 * 127.0.0.1, against its own throwaway cloud or none. Null when the cloud cannot be started.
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
  const outDir = await mkdtemp(join(tmpdir(), 'corralix-harness-'));
  const server = await serveStatic(outDir);
  const cloud = withCloud ? await startThrowawayCloud(server.origin, cloudArgs) : null;
  const close = async () => {
    await cloud?.stop();
    await server.close();
    await rm(outDir, { recursive: true, force: true });
  };
  if (withCloud && !cloud) {
    await close();
    return null;
  }
  const settings = readDeploymentSettings({
    CORRALIX_CLOUD_URL: cloud?.url ?? 'http://127.0.0.1:9',
    CORRALIX_CLOUD_PUBLIC_KEY: cloud?.key ?? 'none',
  });
  // The test runner sets NODE_ENV=test, which Vite and React would honour with their development
  // builds; the page under test is the production one.
  const runnerNodeEnv = process.env.NODE_ENV;
  process.env.NODE_ENV = 'production';
  try {
    await buildPage(harnessRoot, outDir, settings);
  } finally {
    if (runnerNodeEnv === undefined) delete process.env.NODE_ENV;
    else process.env.NODE_ENV = runnerNodeEnv;
  }
  return { origin: server.origin, cloud, close };
}

function buildPage(harnessRoot: string, outDir: string, settings: unknown) {
  return build({
    root: harnessRoot,
    base: './',
    configFile: false,
    logLevel: 'error',
    mode: 'production',
    plugins: [react()],
    resolve: { alias: pageAlias },
    worker: { format: 'es' },
    // The page's own style sheet and theme colours, so screenshots look like the application.
    css: { postcss: webDir },
    define: { __CORRALIX_DEPLOYMENT__: JSON.stringify(settings) },
    build: { outDir, emptyOutDir: true },
  });
}
