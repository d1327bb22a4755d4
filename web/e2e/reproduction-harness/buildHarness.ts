import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type ReproductionHarness = HarnessPage<RunningCloud>;

/** Builds the reproduction screen's harness page against its own throwaway cloud. */
export function startReproductionHarness(): Promise<ReproductionHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true);
}
