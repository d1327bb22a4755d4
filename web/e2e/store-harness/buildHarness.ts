import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type StoreHarness = HarnessPage<RunningCloud>;

/**
 * Builds the page of the store and the archive against its own throwaway cloud and serves it on
 * 127.0.0.1 under the built page's own security policy; "#supplies" or "#documents" in the address
 * picks the screen.
 */
export function startStoreHarness(): Promise<StoreHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true, [], { pagePolicy: true });
}
