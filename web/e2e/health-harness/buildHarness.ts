import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type HealthHarness = HarnessPage<RunningCloud>;

/** Builds the health harness page against its own throwaway cloud and serves it on 127.0.0.1. */
export function startHealthHarness(cloudArgs: string[] = []): Promise<HealthHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true, cloudArgs);
}
