import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

/** Where the suite leaves screenshots for people to look at (git-ignored). */
export function artifactsDir(): string {
  const dir = fileURLToPath(new URL('../../../test-artifacts/page/', import.meta.url));
  mkdirSync(dir, { recursive: true });
  return dir;
}
