import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

export interface CloudInfo {
  url: string;
  key: string;
  outbox: string;
}

export interface RunningCloud extends CloudInfo {
  stop: () => Promise<void>;
}

const repoRoot = fileURLToPath(new URL('../../..', import.meta.url));

/** The gateway binary: CORRALIX_CLOUD_BIN, else the test build's. */
export function cloudBinary(): string | null {
  const candidates = [process.env.CORRALIX_CLOUD_BIN, `${repoRoot}build/test/cloud/gateway/corralix-cloud`];
  return candidates.find((p): p is string => Boolean(p) && existsSync(p!)) ?? null;
}

/** Starts a throwaway cloud (fresh data folder, free port) that admits the page's origin. */
export async function startThrowawayCloud(pageOrigin: string): Promise<RunningCloud | null> {
  const binary = cloudBinary();
  if (!binary) return null;
  // Sign-up asks for a confirmation by mail, as the flows expect; mail links may lead back to the page.
  const args = ['--throwaway', '--email-confirmation', 'on', '--allowed-origin', pageOrigin];
  args.push('--site-url', `${pageOrigin}/`, '--redirect-url', pageOrigin);
  const child: ChildProcess = spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  // The cloud's log is kept for a failure report, not printed over the runner's output.
  const log: string[] = [];
  child.stderr!.on('data', (chunk: Buffer) => log.push(chunk.toString()));
  const lines = createInterface({ input: child.stdout! });
  const info = await new Promise<CloudInfo>((resolve, reject) => {
    child.once('exit', (code) =>
      reject(new Error(`the cloud stopped at start-up (exit ${code}):\n${log.join('')}`)),
    );
    lines.on('line', (line) => {
      try {
        const parsed = JSON.parse(line) as { url?: string; anon_key?: string; outbox?: string };
        if (parsed.url && parsed.anon_key && parsed.outbox)
          resolve({ url: parsed.url, key: parsed.anon_key, outbox: parsed.outbox });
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
