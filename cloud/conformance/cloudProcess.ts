// Starts the built gateway as a throwaway local cloud (fresh data folder, free port) and stops it.
// The farm suites here and the page's end-to-end flows both start theirs through this.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { resolve } from 'node:path';

export interface ThrowawayCloud {
  url: string;
  key: string;
  outbox: string;
  /** The database's address, for benchmarks that time the same SQL directly. */
  db?: string;
  /** The gateway's process and data folder. */
  pid?: number;
  dataDir?: string;
  /** What the gateway has logged so far. */
  log: () => string;
  stop: () => Promise<void>;
}

// The runner gives each module its own folder, whichever environment it runs in.
const repoRoot = resolve(__dirname, '../..') + '/';

/** The gateway binary: CORRALIX_CLOUD_BIN, else the test build's. */
export function cloudBinary(): string | null {
  const candidates = [process.env.CORRALIX_CLOUD_BIN, `${repoRoot}build/test/cloud/gateway/corralix-cloud`];
  return candidates.find((p): p is string => Boolean(p) && existsSync(p!)) ?? null;
}

/** Starts `--throwaway` with `args` and waits for its address line; null when no gateway was built. */
export async function launchThrowawayCloud(args: string[]): Promise<ThrowawayCloud | null> {
  const binary = cloudBinary();
  if (!binary) return null;
  const child = spawn(binary, ['--throwaway', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  // The cloud's log is kept for a start-up failure, not printed over the runner's output.
  const log: string[] = [];
  child.stderr!.on('data', (chunk: Buffer) => log.push(chunk.toString()));
  const lines = createInterface({ input: child.stdout! });
  const info = await new Promise<Omit<ThrowawayCloud, 'stop' | 'log'>>((resolve, reject) => {
    child.once('exit', (code) =>
      reject(new Error(`the cloud stopped at start-up (exit ${code}):\n${log.join('')}`)),
    );
    lines.on('line', (line) => {
      try {
        const parsed = JSON.parse(line) as {
          url?: string;
          anon_key?: string;
          outbox?: string;
          db?: string;
          pid?: number;
          data_dir?: string;
        };
        if (parsed.url && parsed.anon_key && parsed.outbox)
          resolve({
            url: parsed.url,
            key: parsed.anon_key,
            outbox: parsed.outbox,
            db: parsed.db,
            pid: parsed.pid,
            dataDir: parsed.data_dir,
          });
      } catch {
        // Log lines before the address line.
      }
    });
  });
  child.removeAllListeners('exit');
  // A cloud that ends on its own mid-run leaves every later request of the file failing at the
  // network; say so once, with what it logged last.
  let stopping = false;
  child.once('exit', (code, signal) => {
    if (stopping) return;
    const tail = log.join('').slice(-4000);
    console.error(`corralix-cloud ended during the run (exit ${code}, signal ${signal}):\n${tail}`);
  });
  return {
    ...info,
    log: () => log.join(''),
    stop: async () => {
      stopping = true;
      if (child.exitCode !== null) return;
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await exited;
    },
  };
}
