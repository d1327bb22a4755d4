import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { build } from 'vite';
import { readDeploymentSettings } from '../../deployment';
import { serveStatic } from '../harness/staticServer';

const harnessRoot = fileURLToPath(new URL('.', import.meta.url));
const webDir = fileURLToPath(new URL('../..', import.meta.url));

export interface ReportsHarness {
  origin: string;
  close: () => Promise<void>;
}

/** Builds the report harness page and serves it on 127.0.0.1; no cloud is reached. */
export async function startReportsHarness(): Promise<ReportsHarness> {
  const outDir = await mkdtemp(join(tmpdir(), 'corralix-reports-harness-'));
  const server = await serveStatic(outDir);
  const settings = readDeploymentSettings({
    CORRALIX_CLOUD_URL: 'http://127.0.0.1:9',
    CORRALIX_CLOUD_PUBLIC_KEY: 'none',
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
    close: async () => {
      await server.close();
      await rm(outDir, { recursive: true, force: true });
    },
  };
}
