import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type BirthsHarness = HarnessPage<RunningCloud>;

// The test-only setting that fixes the database's today.
const clockFixtures = fileURLToPath(new URL('../../../cloud/conformance/births-fixtures', import.meta.url));

/** Builds the births register's harness page against its own throwaway cloud. */
export function startBirthsHarness(): Promise<BirthsHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true, [
    '--extra-migrations',
    clockFixtures,
  ]);
}
