import { mkdtemp, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inject } from 'vitest';
import { readDeploymentSettings } from '../../deployment';
import { pagePolicy } from '../../build/pagePolicy';
import { startThrowawayCloud, type RunningCloud } from './cloud';
import { buildHarnesses, SETTINGS_GLOBAL, SETTINGS_PATH } from './harnessBuild';
import { serveStatic } from './staticServer';

const e2eDir = fileURLToPath(new URL('..', import.meta.url));

export interface HarnessOptions {
  /** Serve the page under the built page's own security policy, for this harness's cloud. */
  pagePolicy?: boolean;
}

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
  options?: HarnessOptions,
): Promise<HarnessPage<RunningCloud> | null>;
export async function serveHarnessPage(harnessRoot: string, withCloud: false): Promise<HarnessPage<null>>;
export async function serveHarnessPage(
  harnessRoot: string,
  withCloud: boolean,
  cloudArgs: string[] = [],
  options: HarnessOptions = {},
): Promise<HarnessPage<RunningCloud | null> | null> {
  const built = await builtHarness(harnessRoot);
  let settingsScript = '';
  let policy = '';
  const server = await serveStatic(
    built.dir,
    (path) => (path === SETTINGS_PATH ? settingsScript : undefined),
    (): Record<string, string> => (policy ? { 'content-security-policy': policy } : {}),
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
  if (options.pagePolicy) policy = pagePolicy(settings);
  return { origin: server.origin, cloud, close };
}

interface BuiltHarness {
  dir: string;
  release: () => Promise<void>;
}

/**
 * The harness's build: the run's shared one (every harness is built at the run's start), or,
 * where the run keeps no shared folder, a build of its own that `release` removes.
 */
async function builtHarness(harnessRoot: string): Promise<BuiltHarness> {
  const shared = inject('harnessBuilds') as string | undefined;
  if (!shared) {
    const dir = await mkdtemp(join(tmpdir(), 'corralix-harness-'));
    await buildHarnesses(harnessRoot, [join(harnessRoot, 'index.html')], dir);
    return { dir, release: () => rm(dir, { recursive: true, force: true }) };
  }
  const dir = join(shared, relative(e2eDir, harnessRoot));
  if (!(await stat(join(dir, 'index.html')).catch(() => null)))
    throw new Error(`${harnessRoot} was not among the harnesses built at the run's start`);
  return { dir, release: async () => {} };
}
