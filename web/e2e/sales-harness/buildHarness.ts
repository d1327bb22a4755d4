import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type SalesHarness = HarnessPage<RunningCloud>;

/** Builds the sales screen's harness page against its own throwaway cloud. */
export function startSalesHarness(): Promise<SalesHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true);
}
