// A throwaway local cloud for the farm suites, and signed-in clients of it.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { resolve } from 'node:path';
import { createClient, type SupabaseClient } from '@supabase/supabase-js';

export interface FarmCloud {
  url: string;
  key: string;
  stop: () => Promise<void>;
}

// The runner gives each module its own folder, whichever environment it runs in.
const repoRoot = resolve(__dirname, '../..') + '/';

export function cloudBinary(): string | null {
  const candidates = [process.env.CORRALIX_CLOUD_BIN, `${repoRoot}build/test/cloud/gateway/corralix-cloud`];
  return candidates.find((p): p is string => Boolean(p) && existsSync(p!)) ?? null;
}

/** Starts a cloud on a fresh data folder and a free port; null when none was built. */
export async function startFarmCloud(extraArgs: string[] = []): Promise<FarmCloud | null> {
  const binary = cloudBinary();
  if (!binary) return null;
  const child = spawn(binary, ['--throwaway', '--email-confirmation', 'off', ...extraArgs], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  // The cloud's log is kept for a start-up failure, not printed over the runner's output.
  const log: string[] = [];
  child.stderr!.on('data', (chunk: Buffer) => log.push(chunk.toString()));
  const lines = createInterface({ input: child.stdout! });
  const info = await new Promise<{ url: string; key: string }>((resolve, reject) => {
    child.once('exit', (code) =>
      reject(new Error(`the cloud stopped at start-up (exit ${code}):\n${log.join('')}`)),
    );
    lines.on('line', (line) => {
      try {
        const parsed = JSON.parse(line) as { url?: string; anon_key?: string };
        if (parsed.url && parsed.anon_key) resolve({ url: parsed.url, key: parsed.anon_key });
      } catch {
        // Log lines before the address line.
      }
    });
  });
  child.removeAllListeners('exit');
  return {
    ...info,
    stop: async () => {
      if (child.exitCode !== null) return;
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await exited;
    },
  };
}

export interface FarmUser {
  client: SupabaseClient;
  userId: string;
  /** Requests the client has sent so far. */
  requests: string[];
  /** While true, every request of the client fails as if the network were down. */
  offline: { value: boolean };
}

let counter = 0;

/** A new account, signed in, with a client that counts its requests. */
export async function newFarmUser(cloud: FarmCloud, name = 'user'): Promise<FarmUser> {
  const requests: string[] = [];
  const offline = { value: false };
  const client = createClient(cloud.url, cloud.key, {
    auth: {
      persistSession: false,
      autoRefreshToken: false,
      detectSessionInUrl: false,
    },
    global: {
      fetch: async (input, init) => {
        const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
        if (offline.value) throw new TypeError('fetch failed');
        if (url.includes('/rest/v1/')) requests.push(url);
        return fetch(input, init);
      },
    },
  });
  const email = `${name}.${process.pid}.${Date.now()}.${counter++}@finca.test`;
  const password = 'Pradera2026!';
  const signUp = await client.auth.signUp({ email, password });
  if (signUp.error) throw signUp.error;
  const signIn = await client.auth.signInWithPassword({ email, password });
  if (signIn.error) throw signIn.error;
  return { client, userId: signIn.data.user.id, requests, offline };
}
