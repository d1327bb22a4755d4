import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type MilkHarness = HarnessPage<RunningCloud>;

/** Builds the milk screen's harness page against its own throwaway cloud with the milk probes. */
export function startMilkHarness(): Promise<MilkHarness | null> {
  const fixtures = fileURLToPath(new URL('../../../cloud/conformance/milk-fixtures', import.meta.url));
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true, [
    '--extra-migrations',
    fixtures,
  ]);
}
