import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type CebaHarness = HarnessPage<RunningCloud>;

// Test-only triggers that refuse marked weighings and animals, so refusals can be watched.
const refusals = fileURLToPath(new URL('../../../cloud/conformance/ceba-fixtures', import.meta.url));

/** Builds the fattening screen's page against its own throwaway cloud and serves it on 127.0.0.1. */
export function startCebaHarness(): Promise<CebaHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true, [
    '--extra-migrations',
    refusals,
  ]);
}
