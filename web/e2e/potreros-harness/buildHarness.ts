import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type PotrerosHarness = HarnessPage<RunningCloud>;

/** Builds the pastures screen's page against its own throwaway cloud and serves it on 127.0.0.1. */
export function startPotrerosHarness(): Promise<PotrerosHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true);
}
