import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type ActivitiesHarness = HarnessPage<RunningCloud>;

/** Builds the activities harness page against its own throwaway cloud and serves it on 127.0.0.1. */
export function startActivitiesHarness(): Promise<ActivitiesHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true);
}
