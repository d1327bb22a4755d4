import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type SituationHarness = HarnessPage<RunningCloud>;

/** Builds the dashboard's test page against its own throwaway cloud, started with `cloudArgs`. */
export function startSituationHarness(cloudArgs: string[] = []): Promise<SituationHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true, cloudArgs);
}
