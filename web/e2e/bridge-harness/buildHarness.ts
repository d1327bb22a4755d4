import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { build } from 'vite';
import { readDeploymentSettings } from '../../deployment';
import { startThrowawayCloud, type RunningCloud } from '../harness/cloud';
import { serveStatic } from '../harness/staticServer';

const harnessRoot = fileURLToPath(new URL('.', import.meta.url));
const webDir = fileURLToPath(new URL('../..', import.meta.url));

export interface BridgeHarness {
  origin: string;
  cloud: RunningCloud;
  close: () => Promise<void>;
}

/** Builds the shell-pieces harness against its own throwaway cloud and serves it on 127.0.0.1. */
export async function startBridgeHarness(): Promise<BridgeHarness | null> {
  const outDir = await mkdtemp(join(tmpdir(), 'corralix-bridge-harness-'));
  const server = await serveStatic(outDir);
  const cloud = await startThrowawayCloud(server.origin);
  if (!cloud) {
    await server.close();
    await rm(outDir, { recursive: true, force: true });
    return null;
  }
  const settings = readDeploymentSettings({
    CORRALIX_CLOUD_URL: cloud.url,
    CORRALIX_CLOUD_PUBLIC_KEY: cloud.key,
  });
  await build({
    root: harnessRoot,
    base: './',
    configFile: false,
    logLevel: 'error',
    mode: 'production',
    plugins: [react()],
    css: { postcss: webDir },
    define: { __CORRALIX_DEPLOYMENT__: JSON.stringify(settings) },
    build: { outDir, emptyOutDir: true },
  });
  return {
    origin: server.origin,
    cloud,
    close: async () => {
      await cloud.stop();
      await server.close();
      await rm(outDir, { recursive: true, force: true });
    },
  };
}
