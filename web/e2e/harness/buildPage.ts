import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const webDir = fileURLToPath(new URL('../..', import.meta.url));

// Nothing may leave the machine: the web fonts point at a closed local port.
const CLOSED = 'http://127.0.0.1:9';

export interface PageBuild {
  outDir: string;
  cloudUrl: string;
  cloudKey: string;
  webEditionUrl: string;
}

/** Builds the page for one test run, with that run's cloud address and key built in. */
export async function buildPage(b: PageBuild): Promise<void> {
  const env = {
    ...process.env,
    // The runner sets NODE_ENV=test, which would make a development build.
    NODE_ENV: 'production',
    CORRALIX_OUT_DIR: b.outDir,
    CORRALIX_CLOUD_URL: b.cloudUrl,
    CORRALIX_CLOUD_PUBLIC_KEY: b.cloudKey,
    CORRALIX_WEB_EDITION_URL: b.webEditionUrl,
    CORRALIX_FONT_STYLE_ORIGIN: CLOSED,
    CORRALIX_FONT_FILE_ORIGIN: CLOSED,
  };
  const child = spawn('npx', ['vite', 'build', '--logLevel', 'error'], {
    cwd: webDir,
    env,
    stdio: 'inherit',
  });
  const code = await new Promise<number | null>((resolve) => child.on('exit', resolve));
  if (code !== 0) throw new Error(`page build failed with exit code ${code}`);
}
