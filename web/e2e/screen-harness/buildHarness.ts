import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type ScreenHarness = HarnessPage<RunningCloud>;

/**
 * Builds the module screens' harness page against its own throwaway cloud, with the test-only
 * migrations of the named fixture folders under cloud/conformance.
 */
export function startScreenHarness(...fixtureFolders: string[]): Promise<ScreenHarness | null> {
  const extra = fixtureFolders.flatMap((folder) => [
    '--extra-migrations',
    fileURLToPath(new URL(`../../../cloud/conformance/${folder}`, import.meta.url)),
  ]);
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true, extra);
}
