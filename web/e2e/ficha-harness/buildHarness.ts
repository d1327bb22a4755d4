import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type FichaHarness = HarnessPage<RunningCloud>;

// Stand-ins of the neighbour tables the record reads, until their modules install their own.
const neighbourFixtures = fileURLToPath(
  new URL('../../../cloud/conformance/animal-record-fixtures', import.meta.url),
);

/** Builds the record's harness page against its own throwaway cloud and serves it on 127.0.0.1. */
export function startFichaHarness(): Promise<FichaHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true, [
    '--extra-migrations',
    neighbourFixtures,
  ]);
}
