import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type HerdViewsHarness = HarnessPage<RunningCloud>;

/** Builds the weaning and traceability screens' harness page against its own throwaway cloud. */
export function startHerdViewsHarness(): Promise<HerdViewsHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true);
}
