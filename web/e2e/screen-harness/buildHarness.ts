import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type ScreenHarness = HarnessPage<RunningCloud>;

/** Builds the module screens' harness page against its own throwaway cloud. */
export function startScreenHarness(): Promise<ScreenHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true);
}
