import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { build } from 'vite';
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import { readDeploymentSettings } from '../../deployment';
import { startThrowawayCloud, type RunningCloud } from '../harness/cloud';
import { verifyLink, waitForMail } from '../harness/outbox';
import { serveStatic, type StaticServer } from '../harness/staticServer';

const harnessRoot = fileURLToPath(new URL('.', import.meta.url));
const webDir = fileURLToPath(new URL('../..', import.meta.url));

export interface FarmHarness {
  origin: string;
  cloud: RunningCloud;
  close: () => Promise<void>;
}

/** Builds the farm harness page against its own throwaway cloud and serves it on 127.0.0.1. */
export async function startFarmHarness(): Promise<FarmHarness | null> {
  const outDir = await mkdtemp(join(tmpdir(), 'corralix-farm-harness-'));
  const server: StaticServer = await serveStatic(outDir);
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
    // The page's own style sheet and theme colours, so screenshots look like the application.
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

let counter = 0;

/** A confirmed account of the harness's cloud, and a Node client signed in as it. */
export async function confirmedAccount(
  cloud: RunningCloud,
  name: string,
): Promise<{ email: string; password: string; client: SupabaseClient; userId: string }> {
  const email = `${name}.${process.pid}.${Date.now()}.${counter++}@finca.test`;
  const password = 'Pradera2026!';
  const client = createClient(cloud.url, cloud.key, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
  });
  const signUp = await client.auth.signUp({ email, password });
  if (signUp.error) throw signUp.error;
  if (!signUp.data.session) {
    const mail = await waitForMail(cloud.outbox, email, 'Confirma');
    await fetch(verifyLink(mail), { redirect: 'manual' });
  }
  const signIn = await client.auth.signInWithPassword({ email, password });
  if (signIn.error) throw signIn.error;
  return { email, password, client, userId: signIn.data.user.id };
}
